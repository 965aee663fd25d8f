#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <vector>

namespace korva::cte_rules {

// One changed column of one change of a rule, as KORVA_FIS.CTE_REGRA_HISTORICO
// keeps it: values as text, null where there was none. An insert is one
// change without a column.
struct RuleChange
{
    qint64 number = 0;
    QDateTime when;
    QString user;
    // 'I', 'U' or 'D'; for a version: 'N' scheduled, 'A' changed, 'X'
    // deleted, 'V' taken effect.
    QChar kind;
    QString column;
    QVariant before;
    QVariant after;
    // The day the version starts; null for a change of the rule itself.
    QDate versionStart;
};

// A rule that is gone, with the description it had and when it went.
struct DeletedRule
{
    qint64 id = 0;
    QString description;
    QDateTime when;
};

// Reading the rule history on the module's connection.
struct RuleHistory
{
    // Whether the host's database keeps the history (its DBA ran the change).
    static bool inHostSchema();
    // Newest change first; the columns of a change in the order of the rule.
    static std::vector<RuleChange> of(qint64 ruleId);
    // Most recently deleted first.
    static std::vector<DeletedRule> deletedRules();
};

} // namespace korva::cte_rules
