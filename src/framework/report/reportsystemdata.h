#pragma once

#include "framework/report/reporttext.h"

namespace korva::framework::report {

// Data the report itself knows: the date of printing or the page number.
class ReportSystemData : public ReportText
{
    Q_OBJECT
public:
    enum class Kind { Date, PageNumber };

    ReportSystemData(ReportBand *band, Kind kind);

    Kind kind() const { return m_kind; }
    QString text(const RenderContext &context) const override;

private:
    Kind m_kind;
};

} // namespace korva::framework::report
