#pragma once

#include "framework/core/formtranslation.h"

namespace korva::cte_rules {

// The captions and messages of the update of the classifications from the
// official table.
enum class ClassificationText {
    MenuCaption,
    WindowCaption,
    ApplyCaption,
    ApplyHint,
    OpenTitle,
    CsvFiles,
    ChangesLabel,
    RulesLabel,
    CodeColumn,
    ChangeColumn,
    ColumnsColumn,
    RuleColumn,
    DescriptionColumn,
    StartColumn,
    Added,
    Changed,
    Ended,
    Summary,
    NoChanges,
    Applied,
    CannotRead,
    NotUtf8,
    NoRows,
    MissingColumn,
    FieldCount,
    BadValue,
    ExpectedCode,
    ExpectedSituation,
    ExpectedPercent,
    ExpectedDay,
    ExpectedFlag,
    ExpectedText,
    EndBeforeStart,
    Repeated,
};

// In Portuguese, Spanish and English, for a form's translation.
const framework::FormTranslation::Texts &classificationTexts(ClassificationText id);
// In the module's active language.
QString classificationText(ClassificationText id);

} // namespace korva::cte_rules
