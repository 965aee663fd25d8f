#pragma once

#include "cte_rules/rule/regracte_sql.h"

#include <vector>

class QString;
class QWidget;

namespace korva::db {
class Query;
}

namespace korva::cte_rules {

// What the rules list offers its tools and the windows it opens: the rules
// it shows (its query, whose current row is the current rule), the rows a
// user selected, reading them again, and the way to a rule's detail screen.
class RuleList
{
public:
    virtual db::Query &shownRules() const = 0;
    // The selected rows, in the list's order.
    virtual std::vector<int> selectedRows() const = 0;
    virtual IbsCbs ibsCbs() const = 0;
    virtual void refresh() = 0;
    // The detail screen on a new rule filled from the current one.
    virtual void copyCurrentRule() = 0;
    // The detail screen on the current rule, with the control of `field`
    // in front.
    virtual void editCurrentRule(const QString &field) = 0;
    // The list's window: the parent of what it opens.
    virtual QWidget &listWindow() = 0;

protected:
    ~RuleList() = default;
};

// The rows a user selected, when more than one (the current row is always
// selected); otherwise every row the list shows.
std::vector<int> chosenOrAllRows(const RuleList &list);

} // namespace korva::cte_rules
