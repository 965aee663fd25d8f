#pragma once

#include "framework/tf_entrygrid5.h"

class QDateEdit;

namespace korva::cte_rules {

class RuleList;

// The health check of every CT-e rule: one row per finding (rule, severity,
// field, message), filtered, sorted and printed as any list. Edit, or a
// double click, opens the rule of the finding on its rules list's detail
// screen with the field concerned in front; the rules are checked again
// when that screen closes. Find checks them again too, and so does a change
// of the reference date above the findings (today's by default): the rules
// checked are the versions in force on it.
class TF_DiagnosticoRegras : public framework::TF_EntryGrid5
{
    Q_OBJECT
public:
    explicit TF_DiagnosticoRegras(RuleList &rules);

    QDateEdit *edtDataReferencia;
    framework::DbTableView *grdDiagnostico;

protected:
    void B_AlteraClick() override;
    void B_LocalizaClick() override;
    void MainTableAfterOpen() override;

private:
    void buildGrid();
    void buildReferenceDate();
    // The checks as of the reference date; a filter and a sort stay.
    void checkAsOfReferenceDate();

    RuleList &m_rules;
};

} // namespace korva::cte_rules
