/*
 * Turns one rule row of a dataset into the SimulacaoRegra the preview uses. Texts are trimmed,
 * ticks are tests for "1", and each rate passes through rateOf, becoming -1 when rateOf gives
 * nothing. The IBS/CBS part is filled only when the dataset carries those columns and the row's
 * situation is set. Its taxed and deferred flags come from the situation's indicators, and its
 * reductions from the classification read by its code.
 */
#include "cte_rules/simulationrule.h"

#include "cte_rules/ibscbschecks.h"
#include "db/dataset.h"
#include "db/field.h"

namespace korva::cte_rules {

namespace {

QString text(const db::DataSet &row, const char *column)
{
    return row.FieldByName(QLatin1String(column)).AsString().trimmed();
}

// A stored value that is no rate becomes one below zero, which the preview
// refuses by its column's name.
constexpr Rate kNoRate = -1;

Rate rate(const db::DataSet &row, const char *column)
{
    // When rateOf returns an empty optional, the rate becomes -1.
    return rateOf(row.FieldByName(QLatin1String(column)).AsFloat()).value_or(kNoRate);
}

bool ticked(const db::DataSet &row, const char *column)
{
    // Only the exact text "1" ticks; any other text, "0" and empty included, is left unticked,
    // with no trimming.
    return row.FieldByName(QLatin1String(column)).AsString() == QLatin1String("1");
}

} // namespace

SimulacaoRegra simulationRuleOf(const db::DataSet &row)
{
    SimulacaoRegra rule;
    rule.cstIcms = text(row, "SITUACAO_TRIBUTARIA_ICMS");
    rule.regimeSimples = ticked(row, "REGIME_SIMPLES_ICMS");
    rule.baseCalculoZero = ticked(row, "ICMS_BASE_ZERO");
    rule.aliquotaPis = rate(row, "ALIQUOTA_PIS");
    rule.aliquotaCofins = rate(row, "ALIQUOTA_COFINS");
    rule.aliquotaInternaDestino = rate(row, "ALIQUOTA_INTERNA_DEST_DIFAL");
    rule.reducaoInternaDestino = rate(row, "ALIQ_INT_REDUCAO_DEST_DIFAL");
    rule.fundoPobreza = rate(row, "ALIQUOTA_FUNDO_POBREZA_DIFAL");
    // An empty form is stored as "U".
    rule.formaDifal = text(row, "FORMA_CALCULO_DIFAL") == QLatin1String("D") ? QStringLiteral("D")
                                                                             : QStringLiteral("U");
    // The observation is copied untrimmed, unlike the other texts.
    rule.observacao = row.FieldByName(QStringLiteral("OBSERVACAO")).AsString();
    // Without the IBS/CBS columns, or with an empty situation, the rule returns with ibsCbs as
    // SimulacaoRegra leaves it.
    if (!IbsCbsChecks::appliesTo(&row) || text(row, "SITUACAO_TRIBUTARIA_IBS_CBS").isEmpty())
        return rule;

    SimulacaoRegra::IbsCbs taxes;
    taxes.cst = text(row, "SITUACAO_TRIBUTARIA_IBS_CBS");
    taxes.classificacao = text(row, "CLASSIFICACAO_TRIB_IBS_CBS");
    const TaxType indicators = ibsCbsIndicators(taxes.cst);
    // Taxed means indicator type 1 and deferred means a second column of 1; any other value leaves
    // the flag false.
    taxes.tributado = indicators.type == 1;
    taxes.diferido = indicators.second == 1;
    taxes.aliquotaUf = rate(row, "ALIQUOTA_IBS_UF");
    taxes.aliquotaMun = rate(row, "ALIQUOTA_IBS_MUN");
    taxes.aliquotaCbs = rate(row, "ALIQUOTA_CBS");
    taxes.diferimentoUf = rate(row, "PERC_DIFERIMENTO_IBS_UF");
    taxes.diferimentoMun = rate(row, "PERC_DIFERIMENTO_IBS_MUN");
    taxes.diferimentoCbs = rate(row, "PERC_DIFERIMENTO_CBS");
    const IbsCbsClassification classification = IbsCbsClassification::read(taxes.classificacao);
    // Classification reductions also become -1 when rateOf rejects them.
    taxes.reducaoIbs = rateOf(classification.reductionIbs).value_or(kNoRate);
    taxes.reducaoCbs = rateOf(classification.reductionCbs).value_or(kNoRate);
    rule.ibsCbs = taxes;
    return rule;
}

} // namespace korva::cte_rules
