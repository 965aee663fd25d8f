#pragma once

#include "framework/core/formtranslation.h"

namespace korva::cte_rules {

// The captions and messages of the rules' versions.
enum class VersionText {
    StartsBeforeToday,
    AlreadyStarted,
};

// In Portuguese, Spanish and English, for a form's translation.
const framework::FormTranslation::Texts &versionTexts(VersionText id);
// In the module's active language.
QString versionText(VersionText id);

} // namespace korva::cte_rules
