/*
 * Lists the schema steps in the order they are applied and derives each step's script resource
 * from its number and name.
 */
#include "hostdb/schemasteps.h"

namespace korva::host {

QString SchemaStep::script() const
{
    // The version is zero-padded to three digits: step 2, cte_regra_historico, gives
    // upgrade/002_cte_regra_historico.sql.
    return QStringLiteral("upgrade/%1_%2.sql").arg(version, 3, 10, QLatin1Char('0')).arg(name);
}

const QList<SchemaStep> &schemaSteps()
{
    // The CSV loads leave key empty, so their rows are inserted, not merged.
    static const QList<SchemaStep> steps = {
            {1,
             QStringLiteral("ibs_cbs"),
             {{QStringLiteral("situacao_tributaria_ibs_cbs.csv"),
               QStringLiteral("KORVA_FIS__SITUACAO_TRIBUTARIA_IBS_CBS")},
              {QStringLiteral("classificacao_tributaria_ibs_cbs.csv"),
               QStringLiteral("KORVA_FIS__CLASSIFICACAO_TRIB_IBS_CBS")}}},
            {2, QStringLiteral("cte_regra_historico"), {}},
            {3, QStringLiteral("cte_regra_vigencia"), {}},
    };
    return steps;
}

} // namespace korva::host
