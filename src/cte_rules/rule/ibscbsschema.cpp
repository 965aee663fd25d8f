/*
 * Probes the host's schema by opening queries on the module's connection that name every needed
 * table and column; a query that opens shows they all exist. The first probe covers the rule's
 * IBS/CBS columns and both code tables, the second the rates by period and the classifications'
 * validity dates.
 */
#include "cte_rules/rule/ibscbsschema.h"

#include "db/databasealias.h"
#include "db/dberror.h"
#include "db/query.h"

namespace korva::cte_rules {

namespace {

// Whether the statement, which names the objects sought, reads on the
// module's connection. A missing object: the screens stay as the host's
// schema has them.
bool reads(const QStringList &statement)
{
    db::Query probe;
    probe.setDatabaseName(db::kDatabaseAlias);
    probe.SQL() = statement;
    // Only db::DbError counts as a missing object; any other exception passes to the caller.
    try {
        probe.Open();
    } catch (const db::DbError &) {
        return false;
    }
    return true;
}

} // namespace

IbsCbs ibsCbsInHostSchema()
{
    // The condition 1 = 0 returns no rows, yet the server still has to resolve each named column,
    // so the tables need no join condition.
    return reads({"select /*PRG# 9105*/ C.SITUACAO_TRIBUTARIA_IBS_CBS, "
                  "C.CLASSIFICACAO_TRIB_IBS_CBS,",
                  "       C.ALIQUOTA_IBS_UF, C.ALIQUOTA_IBS_MUN, C.ALIQUOTA_CBS, "
                  "C.PERC_DIFERIMENTO_IBS_UF,",
                  "       C.PERC_DIFERIMENTO_IBS_MUN, C.PERC_DIFERIMENTO_CBS, S.TRIBUTACAO, "
                  "S.DIFERIMENTO,",
                  "       T.CODIGO_SITUACAO_IBS_CBS, T.PERC_REDUCAO_IBS, T.PERC_REDUCAO_CBS, "
                  "T.DOCUMENTOS",
                  "  from KORVA_FIS.CTE_REGRA C, KORVA_FIS.SITUACAO_TRIBUTARIA_IBS_CBS S,",
                  "       KORVA_FIS.CLASSIFICACAO_TRIB_IBS_CBS T",
                  " where 1 = 0"})
                   ? IbsCbs::Present
                   : IbsCbs::Absent;
}

bool ibsCbsDatesInHostSchema()
{
    // The answer here is a plain bool, unlike the IbsCbs value of the first probe.
    return reads({"select /*PRG# 9105*/ P.DATA_INICIO, P.DATA_FIM, P.ALIQUOTA_IBS_UF, "
                  "P.ALIQUOTA_IBS_MUN, P.ALIQUOTA_CBS, P.FUNDAMENTO,",
                  "       T.DATA_INICIO_VIGENCIA, T.DATA_FIM_VIGENCIA",
                  "  from KORVA_FIS.ALIQUOTA_IBS_CBS_PERIODO P, "
                  "KORVA_FIS.CLASSIFICACAO_TRIB_IBS_CBS T",
                  " where 1 = 0"});
}

} // namespace korva::cte_rules
