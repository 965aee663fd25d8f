/*
 * Single-line painting shared by the text items. It fills the optional background, then draws
 * text() clipped and cut to the box in the font converted for the output device.
 */
#include "framework/report/reporttext.h"

#include "framework/report/rendercontext.h"

#include <QPainter>

namespace korva::framework::report {

void ReportText::paintBackground(RenderContext &context, const QRect &rect) const
{
    if (m_background.isValid())
        context.painter().fillRect(rect, m_background);
}

void ReportText::paint(RenderContext &context, const QRect &rect) const
{
    paintBackground(context, rect);
    QPainter &painter = context.painter();
    painter.save();
    // IntersectClip narrows any clip the painter already has. restore removes it before the next
    // item is drawn.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setFont(context.deviceFont(font()));
    painter.setPen(m_textColor);
    // A text wider than its box loses its end, shown by an ellipsis.
    const QString shown = painter.fontMetrics().elidedText(text(context),
                                                           Qt::ElideRight,
                                                           rect.width());
    // TextSingleLine keeps line breaks in the value from starting new lines, so the text stays
    // within one line height.
    painter.drawText(rect, int(alignment()) | Qt::TextSingleLine, shown);
    painter.restore();
}

} // namespace korva::framework::report
