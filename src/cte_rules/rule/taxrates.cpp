/*
 * Decides which rate fields of a rule a situation code opens. Each rule links a situation-code
 * column to a query that reads that situation's type, the name of the query's bind parameter, and
 * the rate fields, each with its edit and the condition that opens it. readType runs the query for
 * a code, and opens tests a condition against the type it reads. taxRateRules, findTaxRateRule and
 * taxRateRule hand out the static rules, either with or without the IBS/CBS one.
 */
#include "cte_rules/rule/taxrates.h"

#include "db/dberror.h"

namespace korva::cte_rules {

namespace {

using When = RateOpensWhen;

const QStringList kIcmsType
        = {QStringLiteral(" select /*PRG#9106*/ codigo_tipo_tributacao, CODIGO_TIPO_REDUCAO"),
           QStringLiteral("   from korva_fis.situacao_tributaria "),
           QStringLiteral("  where codigo_situacao_tributaria = :situacao_tributaria ")};
const QStringList kIpiType
        = {QStringLiteral(" select /*PRG#9106*/ codigo_tipo_tributacao, tributado_aliquota_zero"),
           QStringLiteral("   from korva_fis.situacao_tributaria_ipi "),
           QStringLiteral("  where codigo_situacao_ipi = :situacao_ipi ")};
// The issuing side and the outside entry side do not read the zero-rate flag.
const QStringList kPisCofinsType
        = {QStringLiteral(
                   " select /*PRG#9106*/ cf.codigo_tipo_tributacao tipo_tributacao_pis_cofins"),
           QStringLiteral("   from korva_fis.situacao_tributaria_pis_cofins cf "),
           QStringLiteral("  where cf.codigo_situacao_pis_cofins = :situacao_pis_cofins ")};
// This query reads the same table as kPisCofinsType but binds :situacao_tributaria. It also reads
// the zero-rate flag that TaxedNotAtZeroRate checks for the entry PIS and COFINS rates.
const QStringList kPisCofinsEntradaType
        = {QStringLiteral(" select /*PRG#9106*/ codigo_tipo_tributacao, tributado_aliquota_zero"),
           QStringLiteral("   from korva_fis.situacao_tributaria_pis_cofins "),
           QStringLiteral("  where codigo_situacao_pis_cofins = :situacao_tributaria ")};
// The IBS/CBS situation's indicators as 1 for "S", 0 otherwise.
const QStringList kIbsCbsType = {QStringLiteral(" select /*PRG#9106*/ decode(tributacao, 'S', 1, "
                                                "0), decode(diferimento, 'S', 1, 0)"),
                                 QStringLiteral("   from korva_fis.situacao_tributaria_ibs_cbs "),
                                 QStringLiteral(
                                         "  where codigo_situacao_ibs_cbs = :situacao_ibs_cbs ")};

const std::vector<TaxRateRule> &rulesWithIbsCbs()
{
    // There are eight rules, one per situation-code column. The IBS/CBS rule must stay last,
    // because taxRateRules builds the list without IBS/CBS by dropping the final element. Each
    // rule's parameter must match the bind name in its query: "situacao_tributaria" for
    // kPisCofinsEntradaType, "situacao_pis_cofins" for kPisCofinsType.
    static const std::vector<TaxRateRule> rules = {
            {"SITUACAO_TRIBUTARIA_PIS_COFINS",
             kPisCofinsType,
             QStringLiteral("situacao_pis_cofins"),
             {{"ALIQUOTA_PIS", "edtAliquotaPis", When::Taxed},
              {"ALIQUOTA_COFINS", "edtAliquotaCofins", When::Taxed}}},
            {"ENT_SIT_TRIBUTARIA_ICMS",
             kIcmsType,
             QStringLiteral("situacao_tributaria"),
             {{"ENTRADA_ALIQUOTA_ICMS", "edtAlqIcms", When::Taxed},
              {"ENTRADA_REDUCAO_ICMS", "edtReducaoIcms", When::TaxedWithBaseReduction}}},
            {"ENT_SIT_TRIBUTARIA_IPI",
             kIpiType,
             QStringLiteral("situacao_ipi"),
             {{"ENTRADA_ALIQUOTA_IPI", "edtAlqIpi", When::TaxedNotAtZeroRate}}},
            {"ENT_SIT_TRIBUTARIA_PIS_COFINS",
             kPisCofinsEntradaType,
             QStringLiteral("situacao_tributaria"),
             {{"ENTRADA_ALIQUOTA_PIS", "edtAlqPis", When::TaxedNotAtZeroRate},
              {"ENTRADA_ALIQUOTA_COFINS", "edtAlqCofins", When::TaxedNotAtZeroRate}}},
            {"ENT_SIT_TRIB_ICMS_FORA",
             kIcmsType,
             QStringLiteral("situacao_tributaria"),
             {{"ENT_ALIQ_ICMS_FORA", "DBEditAliqICMSFORA", When::Taxed},
              {"ENT_REDUCAO_FORA", "DBEditReducaoICMSFORA", When::TaxedWithBaseReduction}}},
            {"ENT_SIT_TRIB_IPI_FORA",
             kIpiType,
             QStringLiteral("situacao_ipi"),
             {{"ENT_ALIQ_IPI_FORA", "DBEditAliqIPIFORA", When::TaxedNotAtZeroRate}}},
            {"ENT_SIT_TRIB_PIS_COFINS_FORA",
             kPisCofinsType,
             QStringLiteral("situacao_pis_cofins"),
             {{"ENT_ALIQ_PIS_FORA", "DBEditAliqPISFora", When::Taxed},
              {"ENT_ALIQ_COFINS_FORA", "DBEditAliqCofinsFora", When::Taxed}}},
            {"SITUACAO_TRIBUTARIA_IBS_CBS",
             kIbsCbsType,
             QStringLiteral("situacao_ibs_cbs"),
             {{"ALIQUOTA_IBS_UF", "edtAliqIbsUf", When::Taxed},
              {"ALIQUOTA_IBS_MUN", "edtAliqIbsMun", When::Taxed},
              {"ALIQUOTA_CBS", "edtAliqCbs", When::Taxed},
              {"PERC_DIFERIMENTO_IBS_UF", "edtDifIbsUf", When::Deferred},
              {"PERC_DIFERIMENTO_IBS_MUN", "edtDifIbsMun", When::Deferred},
              {"PERC_DIFERIMENTO_CBS", "edtDifCbs", When::Deferred}}},
    };
    return rules;
}

} // namespace

TaxType TaxRateRule::readType(const QString &code) const
{
    return readTaxType(typeQuery, parameter, code);
}

// Taxed needs type 1, TaxedNotAtZeroRate needs type 1 with second 0, and TaxedWithBaseReduction
// needs type 1 with second 3. Deferred looks only at second, and opens on 1. So in the IBS/CBS
// query's second column, a diferimento of 'S' opens the deferral percentages whatever tributacao
// holds.
bool TaxRateRule::opens(RateOpensWhen when, const TaxType &type)
{
    switch (when) {
    case When::Taxed:
        return type.type == 1;
    case When::TaxedNotAtZeroRate:
        return type.type == 1 && type.second == 0;
    case When::TaxedWithBaseReduction:
        return type.type == 1 && type.second == 3;
    case When::Deferred:
        return type.second == 1;
    }
    // This line is reached only for a value outside the four enum cases, and such a value opens
    // nothing.
    return false;
}

const std::vector<TaxRateRule> &taxRateRules(IbsCbs ibsCbs)
{
    // Built on the first call, as a copy of all the rules except the last, which leaves seven of
    // the eight.
    static const std::vector<TaxRateRule> without(rulesWithIbsCbs().begin(),
                                                  rulesWithIbsCbs().end() - 1);
    return ibsCbs == IbsCbs::Present ? rulesWithIbsCbs() : without;
}

// Searches all eight rules, including the IBS/CBS one, whatever the IbsCbs setting elsewhere. The
// match is exact and case-sensitive. The pointer returned points into the static vector and stays
// valid for the rest of the program. It is null when no rule has that column.
const TaxRateRule *findTaxRateRule(const QString &codeField)
{
    for (const TaxRateRule &rule : rulesWithIbsCbs())
        if (codeField == QLatin1String(rule.codeField))
            return &rule;
    return nullptr;
}

const TaxRateRule &taxRateRule(const QString &codeField)
{
    if (const TaxRateRule *rule = findTaxRateRule(codeField))
        return *rule;
    // A column with no rule is thrown as a db::DbError, with the column name in the message.
    throw db::DbError(QStringLiteral("No rate rule for %1").arg(codeField));
}

} // namespace korva::cte_rules
