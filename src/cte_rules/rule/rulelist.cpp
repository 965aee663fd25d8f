/*
 * Chooses the rows a list tool acts on: the user's selection of several rows, or else every shown
 * row by index.
 */
#include "cte_rules/rule/rulelist.h"

#include "db/query.h"

#include <numeric>

namespace korva::cte_rules {

std::vector<int> chosenOrAllRows(const RuleList &list)
{
    std::vector<int> rows = list.selectedRows();
    if (rows.size() > 1)
        return rows;
    // With one row or none selected, the result is 0 up to RecordCount minus 1.
    rows.resize(std::size_t(list.shownRules().RecordCount()));
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

} // namespace korva::cte_rules
