/*
 * Prints its stored caption unchanged on every row and does not consult the render context.
 */
#include "framework/report/reportlabel.h"

namespace korva::framework::report {

ReportLabel::ReportLabel(ReportBand *band, const QString &caption)
    : ReportText(band)
    , m_caption(caption)
{}

QString ReportLabel::text(const RenderContext &) const
{
    return m_caption;
}

} // namespace korva::framework::report
