#pragma once

#include "framework/core/formtranslation.h"

namespace korva::cte_rules {

// The captions, labels and messages of the rule's IBS/CBS page.
enum class IbsCbsText {
    CodesGroup,
    ClassificationLabel,
    RatesGroup,
    RateColumn,
    DeferralColumn,
    ReductionColumn,
    EffectiveRateColumn,
    StateIbsRow,
    MunicipalIbsRow,
    CbsRow,
    UnknownSituation,
    UnknownClassification,
    ClassificationOfAnotherSituation,
    ClassificationNotForCte,
    MissingClassification,
    StateIbsRateRange,
    MunicipalIbsRateRange,
    CbsRateRange,
    StateIbsDeferralRange,
    MunicipalIbsDeferralRange,
    CbsDeferralRange,
    SaveWithoutIbsCbs,
};

// In Portuguese, Spanish and English, for a form's translation.
const framework::FormTranslation::Texts &ibsCbsTexts(IbsCbsText id);
// In the module's active language.
QString ibsCbsText(IbsCbsText id);

} // namespace korva::cte_rules
