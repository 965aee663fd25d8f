#pragma once

#include "framework/report/report.h"

namespace korva::framework::report {
class ReportLabel;
}

namespace korva::accounting {

// "Relação Inconsistências Contabilização": A4 portrait, a header on every
// page with the title, the company, the period and the column titles, and
// one row per inconsistency whose error text is printed in full.
class InconsistencyReport : public framework::report::Report
{
    Q_OBJECT
public:
    explicit InconsistencyReport(QObject *parent = nullptr);

    framework::report::ReportLabel *lblEmpresa;
    framework::report::ReportLabel *lblPeriodo;
};

} // namespace korva::accounting
