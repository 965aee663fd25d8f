#pragma once

#include "cte_rules/rule/ibscbsfacts.h"

class QWidget;

namespace korva::db {
class DataSet;
}

namespace korva::cte_rules {

// The checks that run when the IBS/CBS codes of the rule detail screen are
// left or chosen, as for the other taxes: the description shown or the code
// reported, the rates open when the situation is taxed ("tributacao" S),
// the deferral when it defers ("diferimento" S), closed at 0 otherwise; the
// classification's reductions and the effective rates shown beside them.
class IbsCbsChecks
{
public:
    explicit IbsCbsChecks(QWidget &form);

    void setRow(db::DataSet *row) { m_row = row; }

    void situationExit();
    void classificationExit();
    // Reductions and effective rates from the row's rates; nothing without
    // a rule that has the columns.
    void showRates();

private:
    void situationRule(const QString &situation);
    db::DataSet &currentRow() const;

    QWidget &m_form;
    db::DataSet *m_row = nullptr;
    IbsCbsClassification m_classification;
};

} // namespace korva::cte_rules
