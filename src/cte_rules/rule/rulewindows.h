#pragma once

class QWidget;

namespace korva::db {
class DataSet;
}

namespace korva::cte_rules {

class RuleList;

// The windows above the rule core, each opened through the function its own
// folder defines, so that no window includes another one's header.

// history/: the current rule's history, with a switch to the rules deleted.
void showRuleHistory(RuleList &list);
// files/: the chosen rules (or all shown) into a file; a file's rules, checked
// and shown first, into the database.
void exportRules(RuleList &list);
void importRules(RuleList &list);
// healthcheck/: the findings of every rule.
void showHealthCheck(RuleList &list);
// taxtables/: the standard IBS/CBS rates by period; the classifications
// brought up to date from the official table (a CSV file the user picks).
void showStandardRates(QWidget &parent);
void updateClassifications(QWidget &parent);
// list/: the same new values for the chosen rules (or all shown), from a day.
void changeRulesInBulk(RuleList &list);
// preview/: the CT-e tax group that `rule` (saved or not) yields.
void showTaxGroupPreview(const db::DataSet &rule, QWidget &parent);

} // namespace korva::cte_rules
