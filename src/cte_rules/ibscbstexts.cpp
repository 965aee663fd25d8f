/*
 * Holds the Portuguese, Spanish and English texts of the IBS/CBS parts of the rule screens, keyed
 * by IbsCbsText. table() builds the hash as a function-local static, so it is filled once, on the
 * first call, and shared by every call after. ibsCbsTexts hands out all three texts of an id, in
 * the form FormTranslation takes for captions that change with the language. ibsCbsText picks the
 * one text for the language active at the moment of the call. Adding an id to IbsCbsText means
 * adding its entry here, since lookups do not check for a missing one.
 */
#include "cte_rules/ibscbstexts.h"

#include <QHash>

namespace korva::cte_rules {

namespace {

using Texts = framework::FormTranslation::Texts;

// Each id maps to one Texts value whose three texts keep the same language order throughout.
const QHash<IbsCbsText, Texts> &table()
{
    // The entries cover group and row captions, grid column headers, validation warnings and the
    // question asked before saving a rule without IBS/CBS; each range message states 0 to 100 as
    // the allowed range for its rate or deferral.
    static const QHash<IbsCbsText, Texts> texts = {
            {IbsCbsText::CodesGroup, {"Tributação", "Tributación", "Taxation"}},
            {IbsCbsText::ClassificationLabel, {"Classificação", "Clasificación", "Classification"}},
            {IbsCbsText::RatesGroup, {"Alíquotas", "Alícuotas", "Rates"}},
            {IbsCbsText::RateColumn, {"Alíquota", "Alícuota", "Rate"}},
            {IbsCbsText::DeferralColumn, {"Diferimento", "Diferimiento", "Deferral"}},
            {IbsCbsText::ReductionColumn, {"Redução", "Reducción", "Reduction"}},
            {IbsCbsText::EffectiveRateColumn,
             {"Alíquota Efetiva", "Alícuota Efectiva", "Effective Rate"}},
            {IbsCbsText::StateIbsRow, {"IBS UF", "IBS UF", "State IBS"}},
            {IbsCbsText::MunicipalIbsRow, {"IBS Município", "IBS Municipio", "Municipal IBS"}},
            {IbsCbsText::CbsRow, {"CBS", "CBS", "CBS"}},
            {IbsCbsText::UnknownSituation,
             {"Situação Tributária IBS/CBS inválida ou não cadastrada.",
              "Situación Tributaria IBS/CBS inválida o no registrada.",
              "IBS/CBS tax situation invalid or not registered."}},
            {IbsCbsText::UnknownClassification,
             {"Classificação Tributária IBS/CBS inválida ou não cadastrada.",
              "Clasificación Tributaria IBS/CBS inválida o no registrada.",
              "IBS/CBS tax classification invalid or not registered."}},
            {IbsCbsText::ClassificationOfAnotherSituation,
             {"A Classificação Tributária não pertence à Situação Tributária do IBS/CBS informada.",
              "La Clasificación Tributaria no pertenece a la Situación Tributaria del IBS/CBS "
              "informada.",
              "The tax classification does not belong to the IBS/CBS tax situation entered."}},
            {IbsCbsText::ClassificationNotForCte,
             {"Classificação Tributária não permitida no CT-e.",
              "Clasificación Tributaria no permitida en el CT-e.",
              "Tax classification not allowed on the CT-e."}},
            {IbsCbsText::MissingClassification,
             {"ATENÇÃO! É necessário informar a Classificação Tributária do IBS/CBS, por favor "
              "verifique.",
              "¡ATENCIÓN! Es necesario informar la Clasificación Tributaria del IBS/CBS, por favor "
              "verifique.",
              "ATTENTION! The IBS/CBS tax classification must be entered, please check."}},
            {IbsCbsText::StateIbsRateRange,
             {"O valor do campo alíquota IBS UF deve ser entre 0 e 100!",
              "¡El valor del campo alícuota IBS UF debe estar entre 0 y 100!",
              "The state IBS rate must be between 0 and 100!"}},
            {IbsCbsText::MunicipalIbsRateRange,
             {"O valor do campo alíquota IBS município deve ser entre 0 e 100!",
              "¡El valor del campo alícuota IBS municipio debe estar entre 0 y 100!",
              "The municipal IBS rate must be between 0 and 100!"}},
            {IbsCbsText::CbsRateRange,
             {"O valor do campo alíquota CBS deve ser entre 0 e 100!",
              "¡El valor del campo alícuota CBS debe estar entre 0 y 100!",
              "The CBS rate must be between 0 and 100!"}},
            {IbsCbsText::StateIbsDeferralRange,
             {"O valor do campo diferimento IBS UF deve ser entre 0 e 100!",
              "¡El valor del campo diferimiento IBS UF debe estar entre 0 y 100!",
              "The state IBS deferral must be between 0 and 100!"}},
            {IbsCbsText::MunicipalIbsDeferralRange,
             {"O valor do campo diferimento IBS município deve ser entre 0 e 100!",
              "¡El valor del campo diferimiento IBS municipio debe estar entre 0 y 100!",
              "The municipal IBS deferral must be between 0 and 100!"}},
            {IbsCbsText::CbsDeferralRange,
             {"O valor do campo diferimento CBS deve ser entre 0 e 100!",
              "¡El valor del campo diferimiento CBS debe estar entre 0 y 100!",
              "The CBS deferral must be between 0 and 100!"}},
            {IbsCbsText::SaveWithoutIbsCbs,
             {"A regra não informa o IBS/CBS: o CT-e de emitente fora do Simples Nacional é "
              "rejeitado sem ele (310). Gravar assim mesmo?",
              "La regla no informa el IBS/CBS: el CT-e de un emisor fuera del Simples Nacional es "
              "rechazado sin él (310). ¿Grabar de todos modos?",
              "The rule does not state IBS/CBS: the CT-e of an issuer outside the Simples Nacional "
              "is rejected without it (310). Save anyway?"}},
    };
    return texts;
}

} // namespace

const Texts &ibsCbsTexts(IbsCbsText id)
{
    // The id must have an entry above: the result of constFind is dereferenced without comparing
    // it to the end.
    return *table().constFind(id);
}

QString ibsCbsText(IbsCbsText id)
{
    // The language is the one active when this runs, so a text fetched once and kept does not
    // follow a later language change; captions that must follow it are registered with ibsCbsTexts
    // instead.
    return framework::FormTranslation::inActiveLanguage(ibsCbsTexts(id));
}

} // namespace korva::cte_rules
