/*
 * Base placement for report items: a new item takes its band's font, and its box either stays as
 * set or spans the band's whole width.
 */
#include "framework/report/reportitem.h"

#include "framework/report/reportband.h"

namespace korva::framework::report {

ReportItem::ReportItem(ReportBand *band)
    : QObject(band)
{
    if (band)
        m_font = band->font();
}

QRect ReportItem::placedRect(int bandWidth) const
{
    if (!m_alignToBand)
        return m_geometry;
    return QRect(0, m_geometry.top(), bandWidth, m_geometry.height());
}

int ReportItem::neededHeight(const RenderContext &, int) const
{
    // Without stretching, the height is the item's bottom edge. For example, top 4 and height 17
    // need 21 band pixels.
    return m_geometry.top() + m_geometry.height();
}

} // namespace korva::framework::report
