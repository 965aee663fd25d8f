#include "cte_rules/rule/versiontexts.h"

#include "cte_rules/rule/textcatalog.h"

namespace korva::cte_rules {

namespace {

using Texts = framework::FormTranslation::Texts;
using T = VersionText;

const TextCatalog<VersionText> &table()
{
    static const TextCatalog<VersionText> texts = {
            {T::StartsBeforeToday,
             {"A vigência não pode começar antes de hoje.",
              "La vigencia no puede comenzar antes de hoy.",
              "A version cannot start before today."}},
            {T::AlreadyStarted,
             {"Uma vigência que já começou não pode ser alterada nem excluída.",
              "Una vigencia que ya comenzó no puede modificarse ni excluirse.",
              "A version that has already started can be neither changed nor deleted."}},
            {T::StartLabel, {"Vigência a partir de", "Vigencia a partir de", "In force from"}},
            {T::VersionsPage, {"Vigências", "Vigencias", "Versions"}},
            {T::StartColumn, {"Início", "Inicio", "Start"}},
            {T::EndColumn, {"Fim", "Fin", "End"}},
            {T::CreatedByColumn, {"Criada por", "Creada por", "Created by"}},
            {T::CreatedOnColumn, {"Criada em", "Creada el", "Created on"}},
            {T::OpenCaption, {"&Abrir", "&Abrir", "&Open"}},
            {T::OpenHint,
             {"Mostra os valores da vigência para alterá-los",
              "Muestra los valores de la vigencia para modificarlos",
              "Shows the version's values to change them"}},
            {T::DeleteCaption, {"E&xcluir", "&Borrar", "&Delete"}},
            {T::DeleteHint,
             {"Exclui a vigência futura selecionada",
              "Borra la vigencia futura seleccionada",
              "Deletes the selected future version"}},
            {T::DeleteQuestion,
             {"Deseja excluir a vigência a partir de %1?",
              "¿Desea borrar la vigencia a partir del %1?",
              "Delete the version in force from %1?"}},
            {T::Scheduled,
             {"A alteração entra em vigor em %1.",
              "La modificación entra en vigor el %1.",
              "The change takes effect on %1."}},
            {T::NextVersionColumn, {"Próxima vigência", "Próxima vigencia", "Next version"}},
    };
    return texts;
}

} // namespace

const Texts &versionTexts(VersionText id)
{
    return table().texts(id);
}

QString versionText(VersionText id)
{
    return table().text(id);
}

} // namespace korva::cte_rules
