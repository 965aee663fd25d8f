/*
 * Keeps the captions and messages of the standard-rate screens in Portuguese, Spanish and English.
 * They sit in one function-local static catalog that is built on first use. One function hands
 * back all three languages for a form's translation, and the other returns the text in the active
 * language.
 */
#include "cte_rules/rule/standardratetexts.h"

#include "cte_rules/rule/textcatalog.h"

namespace korva::cte_rules {

namespace {

using T = StandardRateText;

const TextCatalog<StandardRateText> &table()
{
    // Every StandardRateText value has one entry, with Portuguese, Spanish and English in that
    // order. EndBeforeStart mentions the end (%2) before the start (%1). QString::arg fills
    // markers by number, so refusal passes the start first and the end second. Overlap takes the
    // new period as %1 and %2 and the stored one as %3 and %4.
    static const TextCatalog<StandardRateText> texts = {
            {T::MenuCaption,
             {"Alíquotas IBS/CBS por período",
              "Alícuotas IBS/CBS por período",
              "IBS/CBS rates by period"}},
            {T::ListCaption,
             {"Alíquotas IBS/CBS por Período",
              "Alícuotas IBS/CBS por Período",
              "IBS/CBS Rates by Period"}},
            {T::DetailCaption,
             {"Detalhes Alíquotas IBS/CBS", "Detalles Alícuotas IBS/CBS", "IBS/CBS Rates Details"}},
            {T::StartColumn, {"Início", "Inicio", "Start"}},
            {T::EndColumn, {"Fim", "Fin", "End"}},
            {T::IbsUfColumn, {"IBS UF %", "IBS UF %", "State IBS %"}},
            {T::IbsMunColumn, {"IBS Mun. %", "IBS Mun. %", "Municipal IBS %"}},
            {T::CbsColumn, {"CBS %", "CBS %", "CBS %"}},
            {T::BasisColumn, {"Fundamento", "Fundamento", "Legal basis"}},
            {T::StartMissing,
             {"Informe a data de início do período.",
              "Informe la fecha de inicio del período.",
              "Enter the start date of the period."}},
            {T::EndBeforeStart,
             {"A data de fim (%2) não pode ser anterior à data de início (%1).",
              "La fecha de fin (%2) no puede ser anterior a la fecha de inicio (%1).",
              "The end date (%2) cannot be before the start date (%1)."}},
            {T::RateOutOfRange,
             {"A alíquota %1 deve estar entre 0 e 100.",
              "La alícuota %1 debe estar entre 0 y 100.",
              "The %1 rate must be between 0 and 100."}},
            {T::Overlap,
             {"O período de %1 a %2 se sobrepõe ao período de %3 a %4, já cadastrado.",
              "El período de %1 a %2 se superpone al período de %3 a %4, ya registrado.",
              "The period from %1 to %2 overlaps the period from %3 to %4, already registered."}},
            {T::OpenEnd, {"(sem fim)", "(sin fin)", "(no end)"}},
    };
    return texts;
}

} // namespace

// The reference points into the static catalog and stays valid for the rest of the program.
const framework::FormTranslation::Texts &standardRateTexts(StandardRateText id)
{
    return table().texts(id);
}

QString standardRateText(StandardRateText id)
{
    return table().text(id);
}

} // namespace korva::cte_rules
