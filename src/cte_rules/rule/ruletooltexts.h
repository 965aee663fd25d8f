#pragma once

#include "framework/core/formtranslation.h"

namespace korva::cte_rules {

// The captions and messages of the rule list's tools: copy, history,
// export and import.
enum class RuleToolText {
    CopyCaption,
    CopyHint,
    HistoryCaption,
    HistoryHint,
    ExportCaption,
    ExportHint,
    ImportCaption,
    ImportHint,
    PrintCaption,
    PrintHint,
    ConfirmImportCaption,
    ConfirmImportHint,

    HistoryTitle,
    RuleLabel,
    DeletedRulesSwitch,
    NumberColumn,
    WhenColumn,
    UserColumn,
    OperationColumn,
    FieldColumn,
    ChangeColumn,
    Inserted,
    Updated,
    Deleted,
    VersionApplied,
    VersionScheduled,
    VersionChanged,
    VersionDeleted,
    Empty,

    ExportTitle,
    CsvFiles,
    XlsxFiles,
    Exported,

    ImportTitle,
    ImportWindowTitle,
    LineColumn,
    StatusColumn,
    StatusOk,
    SameAsRule,
    SameAsLine,
    ImportRepeatedSwitch,
    ImportSummary,
    ImportBlocked,
    Imported,
    ImportFailed,
    NoRules,
    CannotRead,
    TooBig,
    TooManyLines,
    NotUtf8,
    UnknownColumn,
    RepeatedColumn,
    FieldCount,
    NotANumber,
    NotAWholeNumber,
    OutOfRange,
    NotAFlag,
    NotAForm,
    TooLong,
    ColumnMissingInDatabase,
    RateMustBeZero,
    InstructionWithoutDeduction,
    WithoutIbsCbsRules,
    ReadingFile,
    CancelReading,
};

// In Portuguese, Spanish and English, for a form's translation.
const framework::FormTranslation::Texts &ruleToolTexts(RuleToolText id);
// In the module's active language.
QString ruleToolText(RuleToolText id);

} // namespace korva::cte_rules
