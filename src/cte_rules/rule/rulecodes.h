#pragma once

#include <QString>

#include <vector>

namespace korva::cte_rules {

// A code column of the rule: the table whose key it holds, the column shown
// beside it, the filter the screen's checks apply, and what the user is told
// when the code is not registered there.
struct RuleCode
{
    QString field;
    QString table;
    QString keyColumn;
    QString descriptionColumn;
    QString filter;
    QString unregistered;
};

// The ten codes of the rule detail screen, in the screen's order; the
// IBS/CBS codes are IbsCbsChecks'.
const std::vector<RuleCode> &ruleCodes();

} // namespace korva::cte_rules
