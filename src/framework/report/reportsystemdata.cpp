/*
 * Produces a system item's text from the render context: the print date as day/month/year, or the
 * current page number.
 */
#include "framework/report/reportsystemdata.h"

#include "framework/report/rendercontext.h"

namespace korva::framework::report {

ReportSystemData::ReportSystemData(ReportBand *band, Kind kind)
    : ReportText(band)
    , m_kind(kind)
{}

QString ReportSystemData::text(const RenderContext &context) const
{
    switch (m_kind) {
    case Kind::Date:
        return context.printedAt().date().toString(QStringLiteral("dd/MM/yyyy"));
    case Kind::PageNumber:
        return QString::number(context.pageNumber());
    }
    // Reached only by a Kind value outside both cases, which prints as empty text.
    return {};
}

} // namespace korva::framework::report
