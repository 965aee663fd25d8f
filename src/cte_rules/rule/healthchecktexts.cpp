/*
 * Holds the health-check captions and messages in Portuguese, Spanish and English, in one catalog
 * built once. Entries are looked up by HealthCheckText, either as all three texts for a form's
 * translation or in the module's active language. Messages with %1 to %3 are filled in by their
 * callers. A field caption is taken from the rule catalog, and the column name itself is used when
 * the catalog has none.
 */
#include "cte_rules/rule/healthchecktexts.h"

#include "cte_rules/rule/ibscbstexts.h"
#include "cte_rules/rule/rulecatalog.h"
#include "cte_rules/rule/textcatalog.h"

namespace korva::cte_rules {

namespace {

using Texts = framework::FormTranslation::Texts;

// The catalog is built on the first call and reused afterwards.
const TextCatalog<HealthCheckText> &table()
{
    // Each entry lists Portuguese, then Spanish, then English. A "%" not followed by a digit is
    // left as it is by arg: RateDiffersFromPeriod with %3 = 12 ends in "(12%).". Long messages are
    // split into adjacent literals that join into one string.
    static const TextCatalog<HealthCheckText> texts = {
            {HealthCheckText::Caption,
             {"Diagnóstico das Regras CT-e",
              "Diagnóstico de las Reglas CT-e",
              "CT-e Rules Health Check"}},
            {HealthCheckText::Button, {"&Diagnóstico", "&Diagnóstico", "&Diagnose"}},
            {HealthCheckText::ButtonHint,
             {"Verifica todas as regras", "Verifica todas las reglas", "Checks every rule"}},
            {HealthCheckText::CodeColumn, {"Código", "Código", "Code"}},
            {HealthCheckText::DescriptionColumn, {"Descrição", "Descripción", "Description"}},
            {HealthCheckText::SeverityColumn, {"Gravidade", "Gravedad", "Severity"}},
            {HealthCheckText::FieldColumn, {"Campo", "Campo", "Field"}},
            {HealthCheckText::MessageColumn, {"Mensagem", "Mensaje", "Message"}},
            {HealthCheckText::Error, {"Erro", "Error", "Error"}},
            {HealthCheckText::Warning, {"Aviso", "Aviso", "Warning"}},
            {HealthCheckText::IcmsCstNotAccepted,
             {"CST ICMS %1 não aceita no CT-e (aceitas: 00, 20, 40, 41, 51, 60 e 90).",
              "CST ICMS %1 no aceptada en el CT-e (aceptadas: 00, 20, 40, 41, 51, 60 y 90).",
              "ICMS CST %1 is not accepted on the CT-e (accepted: 00, 20, 40, 41, 51, 60 and "
              "90)."}},
            {HealthCheckText::SimplesWithOtherCst,
             {"Regime Simples com CST ICMS %1: no CT-e o Simples Nacional leva CST 90.",
              "Régimen Simples con CST ICMS %1: en el CT-e el Simples Nacional lleva CST 90.",
              "Simples regime with ICMS CST %1: a Simples Nacional CT-e carries CST 90."}},
            {HealthCheckText::CfopNotTransport,
             {"CFOP %1 não é de prestação de serviço de transporte.",
              "CFOP %1 no es de prestación de servicio de transporte.",
              "CFOP %1 is not a transport service."}},
            {HealthCheckText::NonContributorWithoutDifal,
             {"CFOP 6357 (não contribuinte de outro estado) sem Alíquota Interna Destino.",
              "CFOP 6357 (no contribuyente de otro estado) sin Alícuota Interna Destino.",
              "CFOP 6357 (non-contributor in another state) without a destination internal rate."}},
            {HealthCheckText::PovertyFundAbove2,
             {"Alíquota Fundo Pobreza do DIFAL acima de 2%.",
              "Alícuota Fondo Pobreza del DIFAL superior al 2%.",
              "DIFAL poverty fund rate above 2%."}},
            {HealthCheckText::CodeNotRegistered,
             {"Código %1 não cadastrado.", "Código %1 no registrado.", "Code %1 is not registered."}},
            {HealthCheckText::InstructionNotA,
             {"Instrução de Cobrança %1 não está marcada 'A' e não pode ser usada.",
              "Instrucción de Cobranza %1 no está marcada 'A' y no puede usarse.",
              "Collection instruction %1 is not marked 'A' and cannot be used."}},
            {HealthCheckText::TaxedPisWithoutRate,
             {"Situação Tributária PIS/COFINS %1 tributada com a Alíquota PIS zerada.",
              "Situación Tributaria PIS/COFINS %1 gravada con la Alícuota PIS en cero.",
              "PIS/COFINS tax situation %1 is taxed but the PIS rate is zero."}},
            {HealthCheckText::TaxedCofinsWithoutRate,
             {"Situação Tributária PIS/COFINS %1 tributada com a Alíquota COFINS zerada.",
              "Situación Tributaria PIS/COFINS %1 gravada con la Alícuota COFINS en cero.",
              "PIS/COFINS tax situation %1 is taxed but the COFINS rate is zero."}},
            {HealthCheckText::IbsCbsMissing,
             {"A regra não informa o IBS/CBS, exigido no CT-e desde 2026.",
              "La regla no informa el IBS/CBS, exigido en el CT-e desde 2026.",
              "The rule does not state IBS/CBS, required on the CT-e since 2026."}},
            {HealthCheckText::ObservationTooLong,
             {"A Observação tem %1 caracteres; o máximo é 500.",
              "La Observación tiene %1 caracteres; el máximo es 500.",
              "The observation has %1 characters; at most 500 are allowed."}},
            {HealthCheckText::UnpairedMark,
             {"A marca %1 da Observação não tem o seu par.",
              "La marca %1 de la Observación no tiene su par.",
              "The mark %1 of the observation has no pair."}},
            {HealthCheckText::UnknownPlaceholder,
             {"Campo de substituição %1 desconhecido na Observação.",
              "Campo de sustitución %1 desconocido en la Observación.",
              "Unknown substitution field %1 in the observation."}},
            {HealthCheckText::SameTaxesAs,
             {"Regra ativa com os mesmos impostos da regra ativa %1.",
              "Regla activa con los mismos impuestos que la regla activa %1.",
              "Active rule with the same taxes as active rule %1."}},
            {HealthCheckText::TaxesField, {"Impostos", "Impuestos", "Taxes"}},
            {HealthCheckText::RuleNotListed,
             {"A regra %1 não está na lista de regras: um filtro da lista a esconde, ou um código "
              "de Saída dela não "
              "está cadastrado.",
              "La regla %1 no está en la lista de reglas: un filtro de la lista la oculta, o un "
              "código de Salida de "
              "ella no está registrado.",
              "Rule %1 is not in the rules list: a filter of the list hides it, or one of its "
              "issuing codes is not "
              "registered."}},
            {HealthCheckText::ReferenceDate,
             {"Data de referência:", "Fecha de referencia:", "Reference date:"}},
            {HealthCheckText::RateDiffersFromPeriod,
             {"A alíquota %1, depois da redução da classificação, difere da alíquota padrão do "
              "período %2 (%3%).",
              "La alícuota %1, después de la reducción de la clasificación, difiere de la "
              "alícuota estándar del período %2 (%3%).",
              "The %1 rate, after the classification's reduction, differs from the standard rate "
              "of the period %2 (%3%)."}},
            {HealthCheckText::PeriodRateMissing,
             {"A alíquota da %1 do período %2 não está cadastrada.",
              "La alícuota de la %1 del período %2 no está registrada.",
              "The %1 rate of the period %2 is not registered."}},
            {HealthCheckText::NoStandardRates,
             {"Não há alíquotas padrão do IBS/CBS cadastradas para %1.",
              "No hay alícuotas estándar del IBS/CBS registradas para %1.",
              "No standard IBS/CBS rates are registered for %1."}},
            {HealthCheckText::ClassificationNotValid,
             {"A classificação tributária %1 não está vigente em %2.",
              "La clasificación tributaria %1 no está vigente el %2.",
              "The tax classification %1 is not in force on %2."}},
            {HealthCheckText::ContributionsEnd,
             {"O PIS e a COFINS terminam em 31/12/2026: a alíquota %1 da regra deveria ser zero.",
              "El PIS y la COFINS terminan el 31/12/2026: la alícuota %1 de la regla debería ser "
              "cero.",
              "PIS and COFINS end on 31/12/2026: the rule's %1 rate should be zero."}},
    };
    return texts;
}

} // namespace

// All three translations of one entry, for a form's translation.
const Texts &healthCheckTexts(HealthCheckText id)
{
    return table().texts(id);
}

// The same entry, in the active language only.
QString healthCheckText(HealthCheckText id)
{
    return table().text(id);
}

// Looks the column up in the rule catalog. The translated caption is used only when the column is
// found and its first caption is not empty.
QString healthCheckFieldCaption(const QString &column)
{
    const RuleColumn *found = RuleCatalog::rule().find(column);
    // Falls back to the column name itself: an unknown "XYZ" comes back as "XYZ".
    return found && !found->caption[0].isEmpty()
                   ? framework::FormTranslation::inActiveLanguage(found->caption)
                   : column;
}

} // namespace korva::cte_rules
