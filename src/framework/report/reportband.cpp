/*
 * Measures and paints one band. neededHeight takes the largest of the band's own height and each
 * enabled item's need on the current row. paint moves the painter to the band's top, fills the
 * background and draws each enabled item in its placed box, in coordinates local to the band.
 */
#include "framework/report/reportband.h"

#include "framework/report/rendercontext.h"
#include "framework/report/report.h"
#include "framework/report/reportitem.h"

#include <QPainter>

#include <algorithm>

namespace korva::framework::report {

ReportBand::ReportBand(Report *report, Kind kind, int height)
    : QObject(report)
    , m_kind(kind)
    , m_height(height)
    , m_font(report->baseFont())
{}

QList<ReportItem *> ReportBand::items() const
{
    return findChildren<ReportItem *>(QString(), Qt::FindDirectChildrenOnly);
}

int ReportBand::neededHeight(const RenderContext &context, int bandWidth) const
{
    // The band never shrinks below its set height. Example: a 20-pixel band whose text item needs
    // 45 pixels on this row returns 45.
    int height = m_height;
    for (const ReportItem *item : items()) {
        if (item->isEnabled())
            height = std::max(height, item->neededHeight(context, bandWidth));
    }
    return height;
}

void ReportBand::paint(RenderContext &context, int top, int bandWidth, int height) const
{
    QPainter &painter = context.painter();
    painter.save();
    // Items are placed from y 0, so translating by `top` moves them to the band's place on the
    // page. save and restore keep this shift out of the next band.
    painter.translate(0, top);
    // An invalid color leaves the band transparent.
    if (m_background.isValid())
        painter.fillRect(QRect(0, 0, bandWidth, height), m_background);
    for (const ReportItem *item : items()) {
        if (!item->isEnabled())
            continue;
        // A stretching item draws its whole text from the top of its box.
        item->paint(context, item->placedRect(bandWidth));
    }
    painter.restore();
}

} // namespace korva::framework::report
