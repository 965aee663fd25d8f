/*
 * Turns a rule's stored values into a SimulacaoRegra, whether they come from the current row of a
 * dataset or from a map of one version's columns. Each public overload wraps its source in a
 * ValueOf callback and passes it to ruleOf, which does all the reading. Text columns are trimmed,
 * rates go through rateOf, and flags count only when they read "1". The IBS/CBS part is filled
 * only when the source carries those columns and names a situation; its indicators come from
 * ibsCbsIndicators and its reductions from the classification table.
 */
#include "cte_rules/preview/simulationrule.h"

#include "cte_rules/rule/ibscbsfacts.h"
#include "db/dataset.h"
#include "db/field.h"

#include <functional>

namespace korva::cte_rules {

namespace {

// A column of the rule, however the values are kept.
using ValueOf = std::function<QVariant(const char *column)>;

QString text(const ValueOf &value, const char *column)
{
    // Trimming makes a blank made only of spaces read as empty, which the IBS/CBS check in ruleOf
    // relies on.
    return value(column).toString().trimmed();
}

// A stored value that is no rate becomes one below zero, which the preview
// refuses by its column's name.
constexpr Rate kNoRate = -1;

Rate rate(const ValueOf &value, const char *column)
{
    return rateOf(value(column).toDouble()).value_or(kNoRate);
}

bool ticked(const ValueOf &value, const char *column)
{
    // Only the exact text "1" ticks the flag; null, "0" or " 1" all leave it false.
    return value(column).toString() == QLatin1String("1");
}

// `hasIbsCbs`: the values include the IBS/CBS columns.
SimulacaoRegra ruleOf(const ValueOf &value, bool hasIbsCbs)
{
    SimulacaoRegra rule;
    rule.cstIcms = text(value, "SITUACAO_TRIBUTARIA_ICMS");
    rule.cfop = text(value, "CFOP");
    rule.regimeSimples = ticked(value, "REGIME_SIMPLES_ICMS");
    rule.baseCalculoZero = ticked(value, "ICMS_BASE_ZERO");
    rule.aliquotaPis = rate(value, "ALIQUOTA_PIS");
    rule.aliquotaCofins = rate(value, "ALIQUOTA_COFINS");
    rule.aliquotaInternaDestino = rate(value, "ALIQUOTA_INTERNA_DEST_DIFAL");
    rule.reducaoInternaDestino = rate(value, "ALIQ_INT_REDUCAO_DEST_DIFAL");
    rule.fundoPobreza = rate(value, "ALIQUOTA_FUNDO_POBREZA_DIFAL");
    // An empty form is stored as "U".
    rule.formaDifal = text(value, "FORMA_CALCULO_DIFAL") == QLatin1String("D")
                              ? QStringLiteral("D")
                              : QStringLiteral("U");
    // The observation is kept untrimmed, unlike the text columns read through text().
    rule.observacao = value("OBSERVACAO").toString();
    // When either condition holds, ibsCbs stays empty; SimulacaoRegra documents that as the rule
    // having no IBS/CBS situation.
    if (!hasIbsCbs || text(value, "SITUACAO_TRIBUTARIA_IBS_CBS").isEmpty())
        return rule;

    SimulacaoRegra::IbsCbs taxes;
    taxes.cst = text(value, "SITUACAO_TRIBUTARIA_IBS_CBS");
    taxes.classificacao = text(value, "CLASSIFICACAO_TRIB_IBS_CBS");
    const TaxType indicators = ibsCbsIndicators(taxes.cst);
    taxes.tributado = indicators.type == 1;
    taxes.diferido = indicators.second == 1;
    taxes.aliquotaUf = rate(value, "ALIQUOTA_IBS_UF");
    taxes.aliquotaMun = rate(value, "ALIQUOTA_IBS_MUN");
    taxes.aliquotaCbs = rate(value, "ALIQUOTA_CBS");
    taxes.diferimentoUf = rate(value, "PERC_DIFERIMENTO_IBS_UF");
    taxes.diferimentoMun = rate(value, "PERC_DIFERIMENTO_IBS_MUN");
    taxes.diferimentoCbs = rate(value, "PERC_DIFERIMENTO_CBS");
    // A reduction from the classification that rateOf rejects becomes kNoRate, just as a bad
    // stored rate does.
    const IbsCbsClassification classification = IbsCbsClassification::read(taxes.classificacao);
    taxes.reducaoIbs = rateOf(classification.reductionIbs).value_or(kNoRate);
    taxes.reducaoCbs = rateOf(classification.reductionCbs).value_or(kNoRate);
    rule.ibsCbs = taxes;
    return rule;
}

} // namespace

SimulacaoRegra simulationRuleOf(const db::DataSet &row)
{
    return ruleOf(
            [&row](const char *column) {
                const db::Field &field = row.FieldByName(QLatin1String(column));
                // Null fields are turned into an empty QVariant, so they read as "" for text and 0
                // for rates. IbsCbsTables::appliesTo decides whether the IBS/CBS columns are read
                // at all.
                return field.IsNull() ? QVariant() : field.Value();
            },
            IbsCbsTables::appliesTo(&row));
}

SimulacaoRegra simulationRuleOf(const QVariantMap &values)
{
    // A version map counts as having IBS/CBS only if it holds the situation key. Any other missing
    // column reads as an invalid QVariant.
    return ruleOf([&values](const char *column) { return values.value(QLatin1String(column)); },
                  values.contains(QStringLiteral("SITUACAO_TRIBUTARIA_IBS_CBS")));
}

} // namespace korva::cte_rules
