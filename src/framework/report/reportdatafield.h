#pragma once

#include "framework/report/reporttext.h"

namespace korva::framework::report {

// The display text of one field of the report's data set on the row being
// printed.
class ReportDataField : public ReportText
{
    Q_OBJECT
public:
    ReportDataField(ReportBand *band, const QString &fieldName);

    const QString &fieldName() const { return m_fieldName; }

    QString text(const RenderContext &context) const override;

private:
    QString m_fieldName;
};

} // namespace korva::framework::report
