/*
 * Renders a report onto a paged device. render runs the preparation hooks, sets the page layout,
 * scales the painter so one unit is one band pixel, and lets PageFlow place the top bands, one
 * detail band per row and the footer on each page. PageFlow keeps a running top position and the
 * body limits between the top bands and the footer, and starts a new page when a row does not fit.
 * exportPdf renders into memory first and replaces the file only afterwards.
 */
#include "framework/report/report.h"

#include "db/dataset.h"
#include "framework/core/filereplacement.h"
#include "framework/report/rendercontext.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <stdexcept>

namespace korva::framework::report {

// Lays the bands out page after page: header and column header on top,
// detail rows while they fit, footer at the bottom.
class Report::PageFlow
{
public:
    PageFlow(Report &report, QPagedPaintDevice &device, RenderContext &context)
        : m_report(report)
        , m_device(device)
        , m_context(context)
        , m_width(report.bandWidth())
        , m_pageHeight(report.page().printableHeight())
    {
        // The footer's height is kept free at the bottom of every page, so the body ends above it.
        const ReportBand *footer = enabledBand(ReportBand::Kind::PageFooter);
        m_bodyBottom = m_pageHeight - (footer ? footer->height() : 0);
    }

    void startPage()
    {
        m_top = 0;
        for (auto kind : {ReportBand::Kind::PageHeader, ReportBand::Kind::ColumnHeader}) {
            if (ReportBand *band = enabledBand(kind)) {
                paintBand(*band, m_top, band->height());
                m_top += band->height();
            }
        }
        // Where rows start, used to tell a page that has no rows yet from one that has.
        m_bodyTop = m_top;
    }

    void addRow(ReportBand &detail, int row)
    {
        m_context.setRow(row);
        // The row is set before measuring so that stretching items size themselves to this row's
        // text.
        const int height = detail.neededHeight(m_context, m_width);
        // A row that does not fit moves to a new page, unless the page has no rows yet, since a
        // new page would give it no more room.
        if (m_top + height > m_bodyBottom && m_top > m_bodyTop)
            newPage();
        if (m_top + height <= m_bodyBottom) {
            paintBand(detail, m_top, height);
            m_top += height;
            return;
        }
        // Taller than a whole page: printed in slices so no text is lost.
        int printed = 0;
        while (printed < height) {
            // Each slice is whatever is left of the row or of the page body, whichever is less,
            // and at least 1 pixel so the loop always moves on. Example: a 2500-pixel row with 900
            // body pixels per page prints 900, 900 and 700 over three pages.
            const int slice = std::max(1, std::min(height - printed, m_bodyBottom - m_top));
            QPainter &painter = m_context.painter();
            painter.save();
            painter.setClipRect(QRect(0, m_top, m_width, slice));
            // The whole band is painted shifted up by what has already been printed, and the clip
            // shows only this slice of it.
            paintBand(detail, m_top - printed, height);
            painter.restore();
            printed += slice;
            m_top += slice;
            if (printed < height)
                newPage();
        }
    }

    void finishPage()
    {
        // The footer is painted with no current row, so field items in it come out empty.
        m_context.setRow(-1);
        if (ReportBand *footer = enabledBand(ReportBand::Kind::PageFooter))
            paintBand(*footer, m_pageHeight - footer->height(), footer->height());
    }

private:
    ReportBand *enabledBand(ReportBand::Kind kind) const
    {
        ReportBand *band = m_report.band(kind);
        return band && band->isEnabled() ? band : nullptr;
    }

    void paintBand(ReportBand &band, int top, int height)
    {
        m_report.beforeBandPrint(band);
        band.paint(m_context, top, m_width, height);
    }

    void newPage()
    {
        // finishPage clears the row, so it is saved here and put back for the rest of a sliced
        // detail band.
        const int row = m_context.row();
        finishPage();
        // A device that cannot start a page stops the rendering with a message for the user.
        if (!m_device.newPage())
            throw std::runtime_error("Não foi possível iniciar uma nova página.");
        m_context.setPageNumber(m_context.pageNumber() + 1);
        startPage();
        m_context.setRow(row);
    }

    Report &m_report;
    QPagedPaintDevice &m_device;
    RenderContext &m_context;
    int m_width;
    int m_pageHeight;
    int m_bodyBottom = 0;
    int m_bodyTop = 0;
    int m_top = 0;
};

Report::Report(QObject *parent)
    : QObject(parent)
{
    m_baseFont = QFont(QStringLiteral("Arial"));
    m_baseFont.setPixelSize(13);
}

ReportBand *Report::band(ReportBand::Kind kind) const
{
    // Only direct children are searched. If two bands share a kind, the first one found is
    // returned.
    const auto bands = findChildren<ReportBand *>(QString(), Qt::FindDirectChildrenOnly);
    const auto found = std::find_if(bands.begin(), bands.end(), [kind](const ReportBand *band) {
        return band->kind() == kind;
    });
    return found == bands.end() ? nullptr : *found;
}

void Report::render(QPagedPaintDevice &device)
{
    beforePrint();
    if (BeforePrint)
        BeforePrint();
    device.setPageLayout(m_page.pageLayout());

    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("Não foi possível iniciar a impressão do relatório.");
    // One painter unit becomes one band pixel; at 600 dpi that is 6.25 device dots per unit.
    painter.scale(device.logicalDpiX() / bandPixelsPerInch,
                  device.logicalDpiY() / bandPixelsPerInch);
    painter.setRenderHint(QPainter::Antialiasing);

    RenderContext context(painter, m_dataSet, QDateTime::currentDateTime());
    PageFlow flow(*this, device, context);
    flow.startPage();
    ReportBand *detail = band(ReportBand::Kind::Detail);
    // Without an enabled detail band or an open data set, a single page with only the header and
    // footer is printed.
    if (detail && detail->isEnabled() && m_dataSet && m_dataSet->Active()) {
        const int rows = m_dataSet->RecordCount();
        for (int row = 0; row < rows; ++row)
            flow.addRow(*detail, row);
    }
    flow.finishPage();
    // The number of the last page is the page count.
    m_pageCount = context.pageNumber();
    painter.end();
}

void Report::exportPdf(const QString &path)
{
    // The PDF is built in memory, so a rendering that fails never touches the file at `path`.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the writer before the buffer's bytes are written out.
        QPdfWriter writer(&pdf);
        writer.setCreator(QCoreApplication::applicationName());
        writer.setTitle(m_documentName);
        // 600 dpi is the device resolution that render's scaling and deviceFont work against.
        writer.setResolution(600);
        try {
            render(writer);
        } catch (const std::runtime_error &error) {
            // A rendering error is raised again as a failure to write this path, and the existing
            // file stays as it was.
            throw FileWriteError(path, QString::fromUtf8(error.what()));
        }
    }
    FileReplacement::write(path, pdf.data());
}

} // namespace korva::framework::report
