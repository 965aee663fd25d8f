#pragma once

#include "cte_rules/rule/regracte_sql.h"

#include <QList>
#include <QStringList>

namespace korva::cte_rules {

// The rules' health check as one statement over all rules, in the host's
// dialect: each check is a condition on the rule's own columns, so the
// rules are read once and every check runs on the few that fail one, and
// equal rules are sought among those that agree on their issuing codes and
// rates only. One row per finding: ID_CTE_REGRA, DESCRICAO, GRAVIDADE,
// CAMPO and MENSAGEM (these three in the active language), COLUNA (the
// rule's column the finding concerns; null for the rule as a whole) and
// ORDEM (the check), by rule and check. The statement carries the list
// markers, so that it is filtered and sorted as any list.
struct HealthCheckSql
{
    static QStringList statement(IbsCbs ibsCbs);

    // The issuing ICMS situations a CT-e carries, and its transport CFOPs.
    static const QStringList &cteIcmsSituations();
    static const QList<int> &transportCfops();
};

} // namespace korva::cte_rules
