#pragma once

#include "framework/core/formtranslation.h"

namespace korva::cte_rules {

// The captions and messages of the mass change of rules from a date.
enum class MassChangeText {
    ToolCaption,
    ToolHint,
    WindowTitle,
    PreviewCaption,
    PreviewHint,
    ConfirmCaption,
    ConfirmHint,
    FieldsGroup,
    StartLabel,
    IncludeColumn,
    RuleColumn,
    DescriptionColumn,
    FindingsColumn,
    StatusOk,
    Yes,
    No,
    RulesChosen,
    PreviewSummary,
    PreviewBlocked,
    PreviewOutdated,
    NoFieldTicked,
    StartBeforeToday,
    RuleFails,
    WithoutIbsCbsRules,
    Checking,
    Writing,
    Cancel,
    WrittenToday,
    WrittenFrom,
    NoRuleIncluded,
    RuleGone,
};

// In Portuguese, Spanish and English, for a form's translation.
const framework::FormTranslation::Texts &massChangeTexts(MassChangeText id);
// In the module's active language.
QString massChangeText(MassChangeText id);

} // namespace korva::cte_rules
