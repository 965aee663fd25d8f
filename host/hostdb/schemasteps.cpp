#include "hostdb/schemasteps.h"

namespace korva::host {

QString SchemaStep::script() const
{
    return QStringLiteral("upgrade/%1_%2.sql").arg(version, 3, 10, QLatin1Char('0')).arg(name);
}

const QList<SchemaStep> &schemaSteps()
{
    static const QList<SchemaStep> steps = {
            {1,
             QStringLiteral("ibs_cbs"),
             {{QStringLiteral("situacao_tributaria_ibs_cbs.csv"),
               QStringLiteral("KORVA_FIS__SITUACAO_TRIBUTARIA_IBS_CBS"),
               {},
               {}},
              {QStringLiteral("classificacao_tributaria_ibs_cbs.csv"),
               QStringLiteral("KORVA_FIS__CLASSIFICACAO_TRIB_IBS_CBS"),
               {},
               {}}}},
            {2, QStringLiteral("cte_regra_historico"), {}},
            {3, QStringLiteral("cte_regra_vigencia"), {}},
            // The 2026 classification table with dates supersedes the 2025 one
            // in a new database; a database in use keeps its codes' rows (rules
            // were checked against them) and gains the dates and the new codes.
            {4,
             QStringLiteral("ibs_cbs_vigencia"),
             {{QStringLiteral("aliquota_ibs_cbs_periodo.csv"),
               QStringLiteral("KORVA_FIS__ALIQUOTA_IBS_CBS_PERIODO"),
               {},
               {}},
              {QStringLiteral("classificacao_tributaria_ibs_cbs_vigencia.csv"),
               QStringLiteral("KORVA_FIS__CLASSIFICACAO_TRIB_IBS_CBS"),
               QStringLiteral("CODIGO_CLASSIFICACAO"),
               {QStringLiteral("DATA_INICIO_VIGENCIA"), QStringLiteral("DATA_FIM_VIGENCIA")}}}},
    };
    return steps;
}

} // namespace korva::host
