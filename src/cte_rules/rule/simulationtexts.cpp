/*
 * Holds the CT-e preview's texts in three languages and serves them by key. Both tables are
 * function-local statics that are built on first use and kept for the rest of the program. The
 * three public functions only read these tables. simulationTexts hands back all three languages of
 * a text, and simulationText returns one text in the active language. simulationFieldText turns an
 * XML element name of the `imp` group into its readable name, and falls back to the name itself.
 */
#include "cte_rules/rule/simulationtexts.h"

#include "cte_rules/rule/ibscbstexts.h"
#include "cte_rules/rule/textcatalog.h"

#include <QHash>

namespace korva::cte_rules {

namespace {

using Texts = framework::FormTranslation::Texts;

// Each entry pairs a SimulationText with its Portuguese, Spanish and English text, in that order.
// Every value of the enum has exactly one entry here, listed in the enum's own order, so a value
// added to the enum gets a text only when an entry is added here too. Texts with %1, %2 or %3 are
// stored with the markers in place, and nothing in this file fills them.
const TextCatalog<SimulationText> &table()
{
    // C++ runs a function-local static's initialiser only once, even when several threads make the
    // first call together. An ampersand inside a text, as in "Si&mular", marks the next letter as
    // the keyboard accelerator under Qt's label convention, so each language can pick its own
    // letter. The money example "1.234,56" keeps a dot for thousands and a comma for decimals in
    // the English text as well.
    static const TextCatalog<SimulationText> texts = {
            {SimulationText::Caption, {"Simulação do CT-e", "Simulación del CT-e", "CT-e Preview"}},
            // "Simular CT-e" is wider than a tool-bar button: the hint says it whole.
            {SimulationText::Button, {"Si&mular", "Si&mular", "Pre&view"}},
            {SimulationText::ButtonHint,
             {"Simular CT-e: mostra o grupo de impostos que a regra gera no CT-e",
              "Simular CT-e: muestra el grupo de impuestos que la regla genera en el CT-e",
              "CT-e preview: shows the tax group the rule yields on the CT-e"}},
            {SimulationText::CopyButton, {"&Copiar", "&Copiar", "&Copy"}},
            {SimulationText::CopyHint,
             {"Copia o XML do grupo imp",
              "Copia el XML del grupo imp",
              "Copies the XML of the imp group"}},
            {SimulationText::ServiceGroup, {"Prestação", "Prestación", "Service"}},
            {SimulationText::XmlGroup,
             {"Grupo imp do CT-e", "Grupo imp del CT-e", "CT-e imp group"}},
            {SimulationText::ObservationGroup, {"Observação", "Observación", "Observation"}},
            {SimulationText::ServiceValue,
             {"Valor da Prestação", "Valor de la Prestación", "Service value"}},
            {SimulationText::StartState, {"UF Início", "UF Inicio", "Start state"}},
            {SimulationText::EndState, {"UF Fim", "UF Fin", "End state"}},
            {SimulationText::TakerContributor,
             {"Tomador contribuinte do ICMS",
              "Tomador contribuyente del ICMS",
              "Taker is an ICMS contributor"}},
            {SimulationText::IcmsRate, {"Alíquota ICMS", "Alícuota ICMS", "ICMS rate"}},
            {SimulationText::BaseReduction,
             {"Redução da base %", "Reducción de la base %", "Base reduction %"}},
            {SimulationText::ObservationCaseLabel,
             {"Caso da observação", "Caso de la observación", "Observation case"}},
            {SimulationText::CaseFleet, {"Frota", "Flota", "Own fleet"}},
            {SimulationText::CaseSubcontractedPerson,
             {"Subcontratado Pessoa Física",
              "Subcontratado Persona Física",
              "Subcontracted individual"}},
            {SimulationText::CaseSubcontractedCompany,
             {"Subcontratado Pessoa Jurídica",
              "Subcontratado Persona Jurídica",
              "Subcontracted company"}},
            {SimulationText::CaseSubcontracting,
             {"Subcontratante", "Subcontratante", "Subcontracting company"}},
            {SimulationText::ItemColumn, {"Item", "Ítem", "Item"}},
            {SimulationText::ValueColumn, {"Valor", "Valor", "Value"}},
            {SimulationText::CalculationColumn, {"Cálculo", "Cálculo", "Calculation"}},
            {SimulationText::InvalidMoney,
             {"%1 inválido: informe um valor com até 2 casas decimais (ex.: 1.234,56).",
              "%1 inválido: informe un valor con hasta 2 decimales (ej.: 1.234,56).",
              "%1 is not valid: enter an amount with at most 2 decimals (e.g. 1.234,56)."}},
            {SimulationText::InvalidRate,
             {"%1 inválida: informe um percentual de 0 a 100 com até 4 casas decimais.",
              "%1 inválida: informe un porcentaje de 0 a 100 con hasta 4 decimales.",
              "%1 is not valid: enter a percentage from 0 to 100 with at most 4 decimals."}},
            {SimulationText::MoneyOutOfRange,
             {"%1 fora do intervalo: o CT-e aceita até 13 dígitos inteiros e 2 casas decimais.",
              "%1 fuera del intervalo: el CT-e acepta hasta 13 dígitos enteros y 2 decimales.",
              "%1 is out of range: the CT-e takes at most 13 whole digits and 2 decimals."}},
            {SimulationText::RateOutOfRange,
             {"%1 fora do intervalo: a alíquota vai de 0 a 100, com até 4 casas decimais.",
              "%1 fuera del intervalo: la alícuota va de 0 a 100, con hasta 4 decimales.",
              "%1 is out of range: a rate runs from 0 to 100 with at most 4 decimals."}},
            {SimulationText::MissingIcmsCst,
             {"Informe a Situação Tributária do ICMS de Saída para simular o CT-e.",
              "Informe la Situación Tributaria del ICMS de Salida para simular el CT-e.",
              "Enter the issuing ICMS tax situation to preview the CT-e."}},
            {SimulationText::DoubleBaseAtHundred,
             {"A Base Dupla do DIFAL não se calcula com a Alíquota Interna Destino de 100%.",
              "La Base Doble del DIFAL no se calcula con la Alícuota Interna Destino de 100%.",
              "The DIFAL double base cannot be worked out with a destination internal rate of "
              "100%."}},
            {SimulationText::BaseZero,
             {"Base Cálculo Zero", "Base Cálculo Cero", "Zero calculation base"}},
            {SimulationText::DestinationReductionShown,
             {"Alíquota Interna Redução Destino (informativa, não aplicada)",
              "Alícuota Interna Reducción Destino (informativa, no aplicada)",
              "Destination internal reduction rate (shown, not applied)"}},
            {SimulationText::NoDeductionOutsideTransition,
             {"Sem deduções: ICMS, PIS e COFINS saem da base só de 2026 a 2032",
              "Sin deducciones: ICMS, PIS y COFINS salen de la base solo de 2026 a 2032",
              "No deductions: ICMS, PIS and COFINS leave the base only from 2026 to 2032"}},
            {SimulationText::DeductIcms, {"(−) ICMS", "(−) ICMS", "(−) ICMS"}},
            {SimulationText::DeductIcmsUfFim,
             {"(−) ICMS UF Fim", "(−) ICMS UF Fin", "(−) End-state ICMS"}},
            {SimulationText::DeductFcpUfFim,
             {"(−) FCP UF Fim", "(−) FCP UF Fin", "(−) End-state FCP"}},
            {SimulationText::DeductPis, {"(−) PIS", "(−) PIS", "(−) PIS"}},
            {SimulationText::DeductCofins, {"(−) COFINS", "(−) COFINS", "(−) COFINS"}},
            {SimulationText::PisCofinsExtinct,
             {"PIS e COFINS extintos a partir de 2027: não saem da base",
              "PIS y COFINS extinguidos desde 2027: no salen de la base",
              "PIS and COFINS end in 2027: they no longer leave the base"}},
            {SimulationText::TotalIsServiceValue,
             {"vTPrest (até 2026 o IBS e a CBS não somam ao total)",
              "vTPrest (hasta 2026 el IBS y la CBS no suman al total)",
              "vTPrest (until 2026 IBS and CBS do not add to the total)"}},
            {SimulationText::IssueDate, {"Data de emissão", "Fecha de emisión", "Issue date"}},
            {SimulationText::SchemaValid,
             {"Grupo válido no schema do CT-e 4.00",
              "Grupo válido en el schema del CT-e 4.00",
              "Group valid under the CT-e 4.00 schema"}},
            {SimulationText::SchemaInvalid,
             {"Schema do CT-e 4.00 recusa o grupo: %1",
              "El schema del CT-e 4.00 rechaza el grupo: %1",
              "The CT-e 4.00 schema refuses the group: %1"}},
            {SimulationText::Warning, {"Aviso", "Aviso", "Warning"}},
            {SimulationText::IcmsWithoutRate,
             {"O CST %1 do ICMS é tributado, mas a alíquota do ICMS está vazia: o ICMS sai zerado.",
              "El CST %1 del ICMS es tributado, pero la alícuota del ICMS está vacía: el ICMS sale "
              "en cero.",
              "ICMS CST %1 is taxed, but the ICMS rate is empty: the ICMS comes out as zero."}},
            {SimulationText::CfopWithinState,
             {"O CFOP %1 é de prestação dentro do estado, mas a prestação vai de %2 para %3.",
              "El CFOP %1 es de prestación dentro del estado, pero la prestación va de %2 a %3.",
              "CFOP %1 is for a service within the state, but this one goes from %2 to %3."}},
            {SimulationText::CfopBetweenStates,
             {"O CFOP %1 é de prestação entre estados, mas a prestação começa e termina em %2.",
              "El CFOP %1 es de prestación entre estados, pero la prestación empieza y termina en "
              "%2.",
              "CFOP %1 is for a service between states, but this one starts and ends in %2."}},
            {SimulationText::CfopAbroad,
             {"O CFOP %1 é de prestação para o exterior, mas a prestação termina em %2.",
              "El CFOP %1 es de prestación al exterior, pero la prestación termina en %2.",
              "CFOP %1 is for a service abroad, but this one ends in %2."}},
    };
    // The reference stays valid for the rest of the program, so callers may hold on to it instead
    // of looking the catalog up again.
    return texts;
}

// Readable names of the XML elements of the `imp` group, keyed by the element name exactly as
// written in the XML. QHash lookup is case-sensitive, so "vBC" finds "Base de cálculo" while "vbc"
// finds nothing. Each value holds Portuguese, Spanish and English, in that order.
const QHash<QString, Texts> &fieldTexts()
{
    // The ICMS, end-state, IBS and CBS keys share one hash. A name used in more than one tax
    // group, such as "vBC" or "CST", therefore has a single text for all of them.
    static const QHash<QString, Texts> texts = {
            {"CST", {"Situação tributária", "Situación tributaria", "Tax situation"}},
            {"indSN",
             {"Indicador do Simples Nacional",
              "Indicador del Simples Nacional",
              "Simples Nacional flag"}},
            {"pRedBC", {"Redução da base", "Reducción de la base", "Base reduction"}},
            {"vBC", {"Base de cálculo", "Base de cálculo", "Calculation base"}},
            {"pICMS", {"Alíquota", "Alícuota", "Rate"}},
            {"vICMS", {"Valor do ICMS", "Valor del ICMS", "ICMS amount"}},
            {"vBCSTRet",
             {"Base do ICMS ST retido", "Base del ICMS ST retenido", "Withheld ICMS ST base"}},
            {"vICMSSTRet", {"ICMS ST retido", "ICMS ST retenido", "Withheld ICMS ST"}},
            {"pICMSSTRet", {"Alíquota do ICMS ST", "Alícuota del ICMS ST", "ICMS ST rate"}},
            {"vBCUFFim", {"Base da UF de término", "Base de la UF de término", "End-state base"}},
            {"pFCPUFFim", {"Alíquota do FCP", "Alícuota del FCP", "FCP rate"}},
            {"pICMSUFFim",
             {"Alíquota interna da UF de término",
              "Alícuota interna de la UF de término",
              "End-state internal rate"}},
            {"pICMSInter", {"Alíquota interestadual", "Alícuota interestatal", "Interstate rate"}},
            {"vFCPUFFim", {"FCP da UF de término", "FCP de la UF de término", "End-state FCP"}},
            {"vICMSUFFim", {"ICMS da UF de término", "ICMS de la UF de término", "End-state ICMS"}},
            {"vICMSUFIni", {"ICMS da UF de início", "ICMS de la UF de inicio", "Start-state ICMS"}},
            {"vTotDFe",
             {"Valor total do documento",
              "Valor total del documento",
              "Total value of the document"}},
            {"cClassTrib",
             {"Classificação tributária", "Clasificación tributaria", "Tax classification"}},
            {"pIBSUF", {"Alíquota do IBS da UF", "Alícuota del IBS de la UF", "State IBS rate"}},
            {"pIBSMun",
             {"Alíquota do IBS do município",
              "Alícuota del IBS del municipio",
              "Municipal IBS rate"}},
            {"pCBS", {"Alíquota da CBS", "Alícuota de la CBS", "CBS rate"}},
            {"pDif", {"Percentual diferido", "Porcentaje diferido", "Deferred share"}},
            {"vDif", {"Valor diferido", "Valor diferido", "Deferred amount"}},
            {"pRedAliq", {"Redução da alíquota", "Reducción de la alícuota", "Rate reduction"}},
            {"pAliqEfet", {"Alíquota efetiva", "Alícuota efectiva", "Effective rate"}},
            {"vIBSUF", {"IBS da UF", "IBS de la UF", "State IBS"}},
            {"vIBSMun", {"IBS do município", "IBS del municipio", "Municipal IBS"}},
            {"vIBS", {"Valor do IBS", "Valor del IBS", "IBS amount"}},
            {"vCBS", {"Valor da CBS", "Valor de la CBS", "CBS amount"}},
    };
    return texts;
}

} // namespace

// Returns the three-language entry straight from the catalog, for a form that switches language on
// its own. The reference points into the static table and outlives the call.
const Texts &simulationTexts(SimulationText id)
{
    return table().texts(id);
}

// Picks the text in the active language through the catalog and returns it by value. A caller can
// then fill its %1 markers with QString::arg without touching the table.
QString simulationText(SimulationText id)
{
    return table().text(id);
}

// With Portuguese active, "vBC" gives "Base de cálculo", and with English active it gives
// "Calculation base". A name that is not in the hash, such as "ICMS00", comes back as "ICMS00",
// and an empty name comes back empty.
QString simulationFieldText(const QString &field)
{
    // fieldTexts() is called twice on this line and the next, and the iterator from one call is
    // compared with constEnd() of the other. That works only because both calls return the same
    // static object.
    const auto found = fieldTexts().constFind(field);
    // Only a found entry goes through inActiveLanguage. On a miss the translation step is skipped,
    // so an unknown name reads the same in every language.
    return found == fieldTexts().constEnd() ? field
                                            : framework::FormTranslation::inActiveLanguage(*found);
}

} // namespace korva::cte_rules
