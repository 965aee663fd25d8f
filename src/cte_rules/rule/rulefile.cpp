#include "cte_rules/rule/rulefile.h"

#include "cte_rules/rule/rulecatalog.h"

namespace korva::cte_rules {

namespace {

bool isOfKind(const QString &column, ColumnKind kind)
{
    const RuleColumn *found = RuleCatalog::rule().find(column);
    return found && found->kind == kind;
}

} // namespace

bool RuleFile::isCode(const QString &column)
{
    return isOfKind(column, ColumnKind::Code);
}

bool RuleFile::isFlag(const QString &column)
{
    return isOfKind(column, ColumnKind::Flag);
}

} // namespace korva::cte_rules
