/*
 * Sends a report to paper or to a PDF file through Qt's standard dialogs. Printing goes to the PDF
 * route when the system lists no printers. Both functions return false only when the user cancels
 * a dialog.
 */
#include "framework/report/reportoutput.h"

#include "framework/report/report.h"

#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace korva::framework::report {

bool printReport(Report &report, QWidget *parent)
{
    if (QPrinterInfo::availablePrinters().isEmpty())
        return saveReportAsPdf(report, parent);

    // The page layout and document name are set before the dialog, so the dialog opens with the
    // report's paper and orientation already chosen.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.documentName());
    printer.setPageLayout(report.page().pageLayout());
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Rendered only after the dialog is accepted, into the printer as the user set it up.
    report.render(printer);
    return true;
}

bool saveReportAsPdf(Report &report, QWidget *parent)
{
    // Suggests a file in the home folder named after the document, or "relatorio" when the
    // document has no name.
    const QString suggested = QDir::home().filePath(
            (report.documentName().isEmpty() ? QStringLiteral("relatorio") : report.documentName())
            + QStringLiteral(".pdf"));
    QString path = QFileDialog::getSaveFileName(parent,
                                                QStringLiteral("Salvar relatório"),
                                                suggested,
                                                QStringLiteral("Arquivo PDF (*.pdf)"));
    if (path.isEmpty())
        return false;
    // A name typed without the extension gets ".pdf". The check ignores case, so "X.PDF" is kept
    // as it is.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    report.exportPdf(path);
    return true;
}

} // namespace korva::framework::report
