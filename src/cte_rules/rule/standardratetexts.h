#pragma once

#include "framework/core/formtranslation.h"

namespace korva::cte_rules {

// The captions and messages of the standard IBS/CBS rates by period.
enum class StandardRateText {
    MenuCaption,
    ListCaption,
    DetailCaption,
    StartColumn,
    EndColumn,
    IbsUfColumn,
    IbsMunColumn,
    CbsColumn,
    BasisColumn,
    StartMissing,
    EndBeforeStart,
    RateOutOfRange,
    Overlap,
    OpenEnd,
};

// In Portuguese, Spanish and English, for a form's translation.
const framework::FormTranslation::Texts &standardRateTexts(StandardRateText id);
// In the module's active language.
QString standardRateText(StandardRateText id);

} // namespace korva::cte_rules
