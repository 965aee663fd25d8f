#pragma once

#include "db/dataset.h"
#include "framework/report/pagesettings.h"
#include "framework/report/reportband.h"

#include <QDateTime>
#include <QFont>
#include <QObject>
#include <QPointer>

#include <functional>

class QPagedPaintDevice;

namespace korva::framework::report {

// A banded report: page settings, bands with their items, and the data set
// whose rows fill the detail band. It renders onto any paged device (a
// printer, a PDF writer, the preview). Page header and footer are printed
// on every page; an empty or missing data set still gives one page.
//
// Rendering failures raise std::runtime_error with a message for the user.
class Report : public QObject
{
    Q_OBJECT
public:
    explicit Report(QObject *parent = nullptr);

    // Run before each rendering, after the report's own preparation.
    std::function<void()> BeforePrint;

    PageSettings &page() { return m_page; }
    const PageSettings &page() const { return m_page; }
    int bandWidth() const { return m_page.bandWidth(); }

    const QFont &baseFont() const { return m_baseFont; }
    void setBaseFont(const QFont &font) { m_baseFont = font; }

    // The band of a kind, nullptr when the report has none.
    ReportBand *band(ReportBand::Kind kind) const;

    void setDataSet(const db::DataSet *dataSet) { m_dataSet = dataSet; }
    const db::DataSet *dataSet() const { return m_dataSet; }

    // Name of the document in a print queue or a PDF's properties.
    const QString &documentName() const { return m_documentName; }
    void setDocumentName(const QString &name) { m_documentName = name; }

    void render(QPagedPaintDevice &device);
    // Pages of the last rendering.
    int pageCount() const { return m_pageCount; }

    // The rendering as a PDF file; raises FileWriteError when it cannot be
    // written whole, leaving the file that was there.
    void exportPdf(const QString &path);

protected:
    // Run once before each rendering, and before each band is printed.
    virtual void beforePrint() {}
    virtual void beforeBandPrint(ReportBand & /*band*/) {}

private:
    class PageFlow;

    PageSettings m_page;
    QFont m_baseFont;
    QPointer<const db::DataSet> m_dataSet;
    QString m_documentName;
    int m_pageCount = 0;
};

} // namespace korva::framework::report
