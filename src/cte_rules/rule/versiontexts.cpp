/*
 * Keeps the two version messages in Portuguese, Spanish and English in one catalog, built on first
 * use. It hands them out either whole, for a form's translation, or in the module's active
 * language.
 */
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
    };
    return texts;
}

} // namespace

const Texts &versionTexts(VersionText id)
{
    // The catalog lists both ids, so the catalog's dereferenced lookup finds an entry for each
    // one.
    return table().texts(id);
}

QString versionText(VersionText id)
{
    return table().text(id);
}

} // namespace korva::cte_rules
