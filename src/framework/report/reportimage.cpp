/*
 * Draws the item's picture scaled to fill the whole box it is given, with its aspect ratio ignored
 * and smooth filtering on.
 */
#include "framework/report/reportimage.h"

#include "framework/report/rendercontext.h"

#include <QPainter>

namespace korva::framework::report {

void ReportImage::paint(RenderContext &context, const QRect &rect) const
{
    if (m_picture.isNull())
        return;
    QPainter &painter = context.painter();
    // The save and restore pair keeps the render hint from carrying over to later items drawn with
    // the same painter.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, m_picture);
    painter.restore();
}

} // namespace korva::framework::report
