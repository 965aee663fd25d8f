#pragma once

#include "cte_rules/rule/regracte_sql.h"
#include "framework/core/formtranslation.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace korva::cte_rules {

// What a column of the rule holds; it decides how the column reads in the
// history and is written in rule files.
enum class ColumnKind {
    Key,    // the rule's number, drawn from its sequence
    Code,   // a key of a code table: text in files, code and description in the history
    Rate,   // a percentage
    Flag,   // 0 or 1: "Sim" or "Não" in the history
    Letter, // one letter that stands for a choice
    Text,   // free text
};

// What insert and modify write for a null: the null, or 0 or 'U' in its
// place; KeepOnInsert keeps the null on insert and writes 0 on modify.
enum class NullRule { Keep, KeepOnInsert, Zero, U };

// The part of the rule a column belongs to. The IBS/CBS group is optional: a
// host schema may not have it yet, and the rule is then read and written
// without it.
enum class ColumnGroup { Header, Issuing, EntryWithinState, EntryOutsideState, Difal, IbsCbs };

// What a new rule starts with.
enum class NewRuleValue { Empty, Zero, One, U };

struct RuleColumn
{
    const char *name;
    ColumnKind kind;
    ColumnGroup group;
    NullRule nullRule;
    NewRuleValue newRule;
    // How the health check names the column; none for a column it never
    // names.
    framework::FormTranslation::Texts caption;
};

// A description column of the list query and the join that brings it.
struct ListDescription
{
    const char *column; // expression and alias
    const char *join;   // none for a column of the rule itself
    ColumnGroup group;
};

// The columns of KORVA_FIS.CTE_REGRA and the list query's description
// columns, in the order the statements name them. The list query, the
// insert and modify statements, the rule file's header, the history's order
// and value texts and the values of a new rule all come from here, so that a
// new column is one entry.
struct RuleCatalog
{
    std::vector<RuleColumn> columns;
    std::vector<ListDescription> descriptions;

    // The rule as the module knows it.
    static const RuleCatalog &rule();

    // Whether a host schema with `ibsCbs` has the group.
    static bool hasGroup(ColumnGroup group, IbsCbs ibsCbs);
    static QVariant valueOf(NewRuleValue value);
    // What the modify statement writes for `value` (its null rule).
    static QVariant writtenOnModify(const RuleColumn &column, const QVariant &value);

    const RuleColumn *find(const QString &name) const;
    QStringList columnNames(IbsCbs ibsCbs) const;
    QStringList columnNames(IbsCbs ibsCbs, ColumnKind kind) const;

    QStringList listQuery(IbsCbs ibsCbs) const;
    // The key as the caller gives it, or `keyValue` in its place.
    QString insertStatement(IbsCbs ibsCbs, const QString &keyValue = {}) const;
    QString modifyStatement(IbsCbs ibsCbs) const;
};

} // namespace korva::cte_rules
