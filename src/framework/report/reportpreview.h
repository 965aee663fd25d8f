#pragma once

#include <QDialog>
#include <QPrinter>

#include <exception>

class QLabel;
class QPrintPreviewWidget;

namespace korva::framework::report {

class Report;

// The preview window ("Visualização"): opens maximised with the whole page
// in view; prints, or saves the report as PDF.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    explicit ReportPreview(Report &report, QWidget *parent = nullptr);

    // Renders the report, then shows the window and waits until the user
    // closes it, the other windows staying usable. A failing rendering
    // raises before the window opens.
    void run();

    int pageCount() const;

private:
    void renderInto(QPrinter *printer);
    void showPage(int page);
    void updatePageText();

    Report &m_report;
    QPrinter m_printer;
    QPrintPreviewWidget *m_view = nullptr;
    QLabel *m_pageText = nullptr;
    std::exception_ptr m_renderError;
};

} // namespace korva::framework::report
