/*
 * Checks the IBS/CBS group of the rule row held by the steps object and hands each finding to that
 * object with the edit it concerns: a situation without a classification, a rate or deferral out
 * of range, an unregistered situation, a classification that does not fit the situation and, last,
 * a confirmation before saving without a situation.
 */
#include "cte_rules/rule/ibscbsbeforepost.h"

#include "cte_rules/rule/beforepoststeps.h"
#include "cte_rules/rule/ibscbsfacts.h"
#include "cte_rules/rule/ibscbstexts.h"

namespace korva::cte_rules {

void checkIbsCbs(const BeforePostSteps &s)
{
    // Rows from a schema without the IBS/CBS columns carry none of the fields read below, so they
    // pass untouched.
    if (!IbsCbsTables::appliesTo(&s.row()))
        return;
    const QString situation = s.code("SITUACAO_TRIBUTARIA_IBS_CBS");
    const QString classification = s.code("CLASSIFICACAO_TRIB_IBS_CBS");
    if (!situation.isEmpty() && classification.isEmpty())
        s.failFocusing(ibsCbsText(IbsCbsText::MissingClassification), "edtClassTrib");
    // Each entry ties a column to its range message and to the edit that takes focus; the columns
    // are checked in the order listed.
    const struct
    {
        const char *field;
        IbsCbsText message;
        const char *edit;
    } ranges[] = {{"ALIQUOTA_IBS_UF", IbsCbsText::StateIbsRateRange, "edtAliqIbsUf"},
                  {"ALIQUOTA_IBS_MUN", IbsCbsText::MunicipalIbsRateRange, "edtAliqIbsMun"},
                  {"ALIQUOTA_CBS", IbsCbsText::CbsRateRange, "edtAliqCbs"},
                  {"PERC_DIFERIMENTO_IBS_UF", IbsCbsText::StateIbsDeferralRange, "edtDifIbsUf"},
                  {"PERC_DIFERIMENTO_IBS_MUN",
                   IbsCbsText::MunicipalIbsDeferralRange,
                   "edtDifIbsMun"},
                  {"PERC_DIFERIMENTO_CBS", IbsCbsText::CbsDeferralRange, "edtDifCbs"}};
    for (const auto &range : ranges)
        if (s.outOfRange(range.field))
            s.failInRange(ibsCbsText(range.message), range.edit);
    // A code the user left standing after its exit check refused it.
    if (!situation.isEmpty()
        && s.unregistered(IbsCbsTables::kSituationTable,
                          IbsCbsTables::kSituationKey,
                          "",
                          "SITUACAO_TRIBUTARIA_IBS_CBS"))
        s.failUnlessFocused(ibsCbsText(IbsCbsText::UnknownSituation), "edtCstIbsCbs");
    // faultUnder reports only the first fault it meets, checking in turn for an unknown
    // classification, one of another situation, and one not usable on a CT-e.
    if (!classification.isEmpty())
        if (const auto fault = s.classification(classification).faultUnder(classification, situation))
            s.failUnlessFocused(ibsCbsText(*fault), "edtClassTrib");
    // Simples Nacional issuers need not state the group.
    if (situation.isEmpty() && s.field("REGIME_SIMPLES_ICMS").AsInteger() != 1)
        s.unlessConfirmed(ibsCbsText(IbsCbsText::SaveWithoutIbsCbs), "edtCstIbsCbs");
}

} // namespace korva::cte_rules
