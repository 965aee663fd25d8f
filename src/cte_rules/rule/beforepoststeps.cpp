/*
 * Default bodies for BeforePostSteps' two virtual look-ups, each handing the call straight to
 * routines::BuscaCampo or IbsCbsClassification::read, which subclasses may override.
 */
#include "cte_rules/rule/beforepoststeps.h"

#include "routines/rotinas.h"

namespace korva::cte_rules {

QVariant BeforePostSteps::lookUp(const QString &table,
                                 const QString &column,
                                 const QString &keyColumn,
                                 const QString &filter,
                                 const QVariant &key) const
{
    return routines::BuscaCampo(table, column, keyColumn, filter, key);
}

IbsCbsClassification BeforePostSteps::classification(const QString &code) const
{
    return IbsCbsClassification::read(code);
}

} // namespace korva::cte_rules
