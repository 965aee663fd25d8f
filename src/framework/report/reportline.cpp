/*
 * Draws the line item with the shared painter. Its colour and pen state are restored afterwards.
 */
#include "framework/report/reportline.h"

#include "framework/report/rendercontext.h"

#include <QPainter>

namespace korva::framework::report {

void ReportLine::paint(RenderContext &context, const QRect &rect) const
{
    QPainter &painter = context.painter();
    painter.save();
    painter.setPen(QPen(m_color, m_penWidth));
    // Half the pen width moves the centre of the stroke down, so the stroke starts at the box top.
    // For example, width 2 at top 51 draws at y 52.
    const double y = rect.top() + m_penWidth / 2;
    painter.drawLine(QPointF(rect.left(), y), QPointF(rect.left() + rect.width(), y));
    painter.restore();
}

} // namespace korva::framework::report
