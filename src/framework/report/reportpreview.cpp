/*
 * A dialog around Qt's print preview widget. It renders the report into a screen-resolution
 * printer and adds a toolbar for printing, saving, paging and zoom. The preview widget asks for
 * pages through paintRequested, and renderInto answers by rendering the whole report. run triggers
 * this once before showing the dialog, so a render failure reaches the caller. The dialog then
 * turns its own event loop until it finishes, without being modal.
 */
#include "framework/report/reportpreview.h"

#include "framework/core/actionguard.h"
#include "framework/report/report.h"
#include "framework/report/reportoutput.h"

#include <QAction>
#include <QEventLoop>
#include <QKeySequence>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace korva::framework::report {

ReportPreview::ReportPreview(Report &report, QWidget *parent)
    : QDialog(parent)
    , m_report(report)
    , m_printer(QPrinter::ScreenResolution)
{
    setObjectName(QStringLiteral("Visualizacao"));
    setWindowTitle(QStringLiteral("Visualização"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    m_printer.setDocName(report.documentName());
    // The preview pages take the same page layout printReport applies, so orientation and margins
    // match what gets printed.
    m_printer.setPageLayout(report.page().pageLayout());

    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("PreviewToolBar"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each button gets a name and a shortcut and is wired through connectGuarded. The inner lambda
    // drops the triggered flag, so each handler takes no arguments.
    auto addAction = [this, toolBar](const QString &name,
                                     const QString &text,
                                     const QKeySequence &shortcut,
                                     auto handler) {
        QAction *action = toolBar->addAction(text);
        action->setObjectName(name);
        action->setShortcut(shortcut);
        connectGuarded(action, &QAction::triggered, this, [handler](bool) { handler(); });
        return action;
    };
    addAction(QStringLiteral("PrintAction"),
              QStringLiteral("&Imprimir"),
              QKeySequence::Print,
              [this] { printReport(m_report, this); });
    addAction(QStringLiteral("SavePdfAction"),
              QStringLiteral("&Salvar PDF"),
              QKeySequence::Save,
              [this] { saveReportAsPdf(m_report, this); });
    toolBar->addSeparator();
    addAction(QStringLiteral("FirstPageAction"),
              QStringLiteral("Primeira"),
              QKeySequence(Qt::Key_Home),
              [this] { showPage(1); });
    addAction(QStringLiteral("PreviousPageAction"),
              QStringLiteral("Anterior"),
              QKeySequence(Qt::Key_PageUp),
              [this] { showPage(m_view->currentPage() - 1); });
    addAction(QStringLiteral("NextPageAction"),
              QStringLiteral("Próxima"),
              QKeySequence(Qt::Key_PageDown),
              [this] { showPage(m_view->currentPage() + 1); });
    addAction(QStringLiteral("LastPageAction"),
              QStringLiteral("Última"),
              QKeySequence(Qt::Key_End),
              [this] { showPage(m_view->pageCount()); });
    toolBar->addSeparator();
    addAction(QStringLiteral("FitPageAction"),
              QStringLiteral("Página inteira"),
              QKeySequence(),
              [this] { m_view->fitInView(); });
    addAction(QStringLiteral("ZoomInAction"),
              QStringLiteral("Ampliar"),
              QKeySequence::ZoomIn,
              [this] { m_view->zoomIn(); });
    addAction(QStringLiteral("ZoomOutAction"),
              QStringLiteral("Reduzir"),
              QKeySequence::ZoomOut,
              [this] { m_view->zoomOut(); });
    toolBar->addSeparator();
    m_pageText = new QLabel(toolBar);
    m_pageText->setObjectName(QStringLiteral("PageText"));
    toolBar->addWidget(m_pageText);
    toolBar->addSeparator();
    addAction(QStringLiteral("CloseAction"), QStringLiteral("&Fechar"), QKeySequence(), [this] {
        // reject finishes the dialog, which quits the loop in run.
        reject();
    });

    // The actions above refer to m_view but only read it when triggered, which is after the
    // constructor has set it.
    m_view = new QPrintPreviewWidget(&m_printer, this);
    m_view->setObjectName(QStringLiteral("PreviewPages"));
    m_view->setZoomMode(QPrintPreviewWidget::FitInView);
    // Each preview refresh calls renderInto, so the report is rendered again on every update, not
    // only in run.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, &ReportPreview::renderInto);
    // The page label follows every change the widget reports.
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::updatePageText);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(m_view, 1);
}

void ReportPreview::renderInto(QPrinter *printer)
{
    // Called from inside the preview widget: the error waits for run().
    try {
        m_report.render(*printer);
    } catch (...) {
        // Only the latest failure is kept; run clears it before each update it starts.
        m_renderError = std::current_exception();
    }
}

void ReportPreview::run()
{
    // Cleared first, so a failure from an earlier update is not raised again.
    m_renderError = nullptr;
    // updatePreview asks for the pages before it returns, so any render error is already stored
    // when the check below runs.
    m_view->updatePreview();
    if (m_renderError)
        std::rethrow_exception(m_renderError);
    // Only the caller waits; every window stays usable meanwhile, the
    // calling screen included.
    setWindowModality(Qt::NonModal);
    // Maximised before show, so the dialog opens at full size.
    setWindowState(windowState() | Qt::WindowMaximized);
    // A local loop quits on finished, which accept, reject and closing the window all emit. run
    // returns only then, while events keep reaching other windows.
    QEventLoop closed;
    connect(this, &QDialog::finished, &closed, &QEventLoop::quit);
    show();
    closed.exec();
}

int ReportPreview::pageCount() const
{
    return m_view->pageCount();
}

void ReportPreview::showPage(int page)
{
    // Clamped to 1 through the page count. For example, 0 becomes 1 and page 6 of 5 becomes 5.
    m_view->setCurrentPage(qBound(1, page, m_view->pageCount()));
    // The label is updated here directly instead of waiting for the widget's signal.
    updatePageText();
}

void ReportPreview::updatePageText()
{
    // Spaces pad the label inside the toolbar, as in "  Página 2 de 5  ".
    m_pageText->setText(QStringLiteral("  Página %1 de %2  ")
                                .arg(m_view->currentPage())
                                .arg(m_view->pageCount()));
}

} // namespace korva::framework::report
