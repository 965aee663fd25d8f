#pragma once

#include "cte_rules/rule/regracte_sql.h"

#include <QDate>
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
//
// As of a date, where the host's schema has versions, the rules checked are
// the versions in force that day; where it has the IBS/CBS dates too, the
// taxed IBS/CBS rates are compared with the standard rates of that day's
// period, the classification must be valid that day, and from 2027 on PIS and
// COFINS must carry no rate.
struct HealthCheckSql
{
    static QStringList statement(IbsCbs ibsCbs, const QDate &asOf = QDate());

    // The issuing ICMS situations a CT-e carries, and its transport CFOPs.
    static const QStringList &cteIcmsSituations();
    static const QList<int> &transportCfops();
};

} // namespace korva::cte_rules
