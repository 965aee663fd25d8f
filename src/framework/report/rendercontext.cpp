/*
 * Holds the drawing state that band items read while a page is drawn. fieldText reads the current
 * row's display text from the data set. deviceFont rescales point sizes against the painter's
 * scaling to band pixels.
 */
#include "framework/report/rendercontext.h"

#include "db/dataset.h"
#include "framework/report/pagesettings.h"

#include <QPaintDevice>
#include <QPainter>

namespace korva::framework::report {

RenderContext::RenderContext(QPainter &painter,
                             const db::DataSet *dataSet,
                             const QDateTime &printedAt)
    : m_painter(painter)
    , m_dataSet(dataSet)
    , m_printedAt(printedAt)
{}

QString RenderContext::fieldText(const QString &fieldName) const
{
    // No data set, row -1, a closed data set or a row past the end all give empty text instead of
    // a read out of range.
    if (!m_dataSet || m_row < 0 || !m_dataSet->Active() || m_row >= m_dataSet->RecordCount())
        return {};
    const db::Field *field = m_dataSet->FindField(fieldName);
    return field ? m_dataSet->displayTextAt(m_row, field->Index()) : QString();
}

QFont RenderContext::deviceFont(const QFont &font) const
{
    QFont adjusted(font);
    // Pixel-sized fonts report a point size of -1 and are returned unchanged.
    if (font.pointSizeF() > 0) {
        const int deviceDpi = m_painter.device()->logicalDpiY();
        // The painter is already scaled by device dpi / 96, so the point size is divided back. At
        // 600 dpi a 10 pt font becomes 1.6 pt, which the device draws 13.3 band pixels tall: the
        // height of 10 pt at 96 per inch.
        adjusted.setPointSizeF(font.pointSizeF() * bandPixelsPerInch / deviceDpi);
    }
    return adjusted;
}

} // namespace korva::framework::report
