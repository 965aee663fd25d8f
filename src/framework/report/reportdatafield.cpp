/*
 * Gives each row the text of one named data field: the render context holds the row, and this item
 * only passes along the field name it was built with.
 */
#include "framework/report/reportdatafield.h"

#include "framework/report/rendercontext.h"

namespace korva::framework::report {

ReportDataField::ReportDataField(ReportBand *band, const QString &fieldName)
    : ReportText(band)
    , m_fieldName(fieldName)
{}

QString ReportDataField::text(const RenderContext &context) const
{
    return context.fieldText(m_fieldName);
}

} // namespace korva::framework::report
