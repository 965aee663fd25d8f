/*
 * Holds the captions, hints and messages of the mass change of rules in Portuguese, Spanish and
 * English, one entry per MassChangeText. It serves them either as all three texts, for a form's
 * translation, or as the one text in the module's active language. Both lookups go through the
 * same catalog, which is built once.
 */
#include "cte_rules/rule/masschangetexts.h"

#include "cte_rules/rule/textcatalog.h"

namespace korva::cte_rules {

namespace {

using T = MassChangeText;

// As a function-local static, the catalog is built on the first lookup and shared by every later
// one; C++ guarantees that this first construction runs once, even if two threads ask at the same
// moment.
const TextCatalog<MassChangeText> &table()
{
    // Each entry lists its Portuguese, Spanish and English texts in that order. An & in a caption
    // marks the letter after it as the keyboard accelerator, so each language picks its own
    // letter, as Pre&view shows. Each %n is filled by the caller with arg(). In RuleFails, %1 is
    // the rule id, %2 its description and %3 the finding, as write() passes them. In RuleGone, %1
    // is the id that the row save could not update. StartBeforeToday serves both prepare() and
    // write().
    static const TextCatalog<MassChangeText> texts = {
            {T::ToolCaption, {"Alterar em &lote", "Modificar en &lote", "Change in &bulk"}},
            {T::ToolHint,
             {"Altera os mesmos campos das regras selecionadas, ou de todas as listadas, a "
              "partir de uma data",
              "Modifica los mismos campos de las reglas seleccionadas, o de todas las listadas, "
              "a partir de una fecha",
              "Changes the same fields of the selected rules, or of all those listed, from a "
              "date"}},
            {T::WindowTitle, {"Alterar em lote", "Modificar en lote", "Change in bulk"}},
            {T::PreviewCaption, {"&Visualizar", "&Visualizar", "Pre&view"}},
            {T::PreviewHint,
             {"Mostra o que muda em cada regra e o que as verificações encontram",
              "Muestra lo que cambia en cada regla y lo que encuentran las verificaciones",
              "Shows what changes in each rule and what the checks find"}},
            {T::ConfirmCaption, {"&Confirmar", "&Confirmar", "&Confirm"}},
            {T::ConfirmHint,
             {"Grava as novas versões de todas as regras incluídas, ou de nenhuma",
              "Graba las nuevas versiones de todas las reglas incluidas, o de ninguna",
              "Writes the new versions of every rule included, or of none"}},
            {T::FieldsGroup,
             {"Campos a alterar (marque e informe o novo valor)",
              "Campos a modificar (marque e informe el nuevo valor)",
              "Fields to change (tick and type the new value)"}},
            {T::StartLabel, {"Vigência a partir de", "Vigencia a partir de", "In force from"}},
            {T::IncludeColumn, {"Incluir", "Incluir", "Include"}},
            {T::RuleColumn, {"Regra", "Regla", "Rule"}},
            {T::DescriptionColumn, {"Descrição", "Descripción", "Description"}},
            {T::FindingsColumn, {"Verificação", "Verificación", "Check"}},
            {T::StatusOk, {"OK", "OK", "OK"}},
            {T::Yes, {"Sim", "Sí", "Yes"}},
            {T::No, {"Não", "No", "No"}},
            {T::RulesChosen,
             {"%1 regra(s) a alterar.", "%1 regla(s) a modificar.", "%1 rule(s) to change."}},
            {T::PreviewSummary,
             {"%1 regra(s) incluída(s) de %2; a alteração entra em vigor em %3.",
              "%1 regla(s) incluida(s) de %2; el cambio entra en vigor el %3.",
              "%1 of %2 rule(s) included; the change takes effect on %3."}},
            {T::PreviewBlocked,
             {"A regra %1 não passa nas verificações: %2 (%3 regra(s) com erro; desmarque-as "
              "para gravar as demais).",
              "La regla %1 no pasa las verificaciones: %2 (%3 regla(s) con error; desmárquelas "
              "para grabar las demás).",
              "Rule %1 fails the checks: %2 (%3 rule(s) in error; untick them to write the "
              "others)."}},
            {T::PreviewOutdated,
             {"Visualize a alteração antes de confirmar.",
              "Visualice el cambio antes de confirmar.",
              "Preview the change before confirming."}},
            {T::NoFieldTicked,
             {"Marque ao menos um campo a alterar.",
              "Marque al menos un campo a modificar.",
              "Tick at least one field to change."}},
            {T::StartBeforeToday,
             {"A vigência não pode começar antes de hoje.",
              "La vigencia no puede empezar antes de hoy.",
              "The new values cannot take effect before today."}},
            {T::RuleFails,
             {"A regra %1 (%2) não passa nas verificações:\n%3\n\nNada foi gravado. Desmarque "
              "as regras com erro para gravar as demais.",
              "La regla %1 (%2) no pasa las verificaciones:\n%3\n\nNada fue grabado. Desmarque "
              "las reglas con error para grabar las demás.",
              "Rule %1 (%2) fails the checks:\n%3\n\nNothing was written. Untick the rules in "
              "error to write the others."}},
            {T::WithoutIbsCbsRules,
             {"%1 regra(s) fora do Simples Nacional ficam sem IBS/CBS: o CT-e delas será "
              "rejeitado. Gravar assim mesmo?",
              "%1 regla(s) fuera del Simples Nacional quedan sin IBS/CBS: su CT-e será "
              "rechazado. ¿Grabar de todos modos?",
              "%1 rule(s) outside the Simples Nacional are left without IBS/CBS: their CT-e "
              "will be rejected. Write anyway?"}},
            {T::Checking,
             {"Verificando %1 regra(s)...", "Verificando %1 regla(s)...", "Checking %1 rule(s)..."}},
            {T::Writing,
             {"Gravando %1 versão(ões)...",
              "Grabando %1 versión(es)...",
              "Writing %1 version(s)..."}},
            {T::Cancel, {"Cancelar", "Cancelar", "Cancel"}},
            {T::WrittenToday,
             {"%1 regra(s) alterada(s).", "%1 regla(s) modificada(s).", "%1 rule(s) changed."}},
            {T::WrittenFrom,
             {"%1 regra(s) alterada(s). A alteração entra em vigor em %2.",
              "%1 regla(s) modificada(s). El cambio entra en vigor el %2.",
              "%1 rule(s) changed. The change takes effect on %2."}},
            {T::NoRuleIncluded,
             {"Nenhuma regra incluída na alteração.",
              "Ninguna regla incluida en el cambio.",
              "No rule is included in the change."}},
            {T::RuleGone,
             {"A regra %1 foi excluída depois da visualização; nada foi gravado.",
              "La regla %1 fue borrada después de la visualización; nada fue grabado.",
              "Rule %1 was deleted after the preview; nothing was written."}},
    };
    // The catalog is returned by reference and lives until the program ends.
    return texts;
}

} // namespace

const framework::FormTranslation::Texts &massChangeTexts(MassChangeText id)
{
    // Every MassChangeText has an entry in the table above, so a value added to the enum should
    // get its three texts there as well.
    return table().texts(id);
}

QString massChangeText(MassChangeText id)
{
    // The same table serves this lookup, which picks the one text in the active language instead
    // of all three.
    return table().text(id);
}

} // namespace korva::cte_rules
