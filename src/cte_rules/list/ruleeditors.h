#pragma once

#include "cte_rules/rule/regracte_sql.h"
#include "framework/core/formtranslation.h"

#include <vector>

class QToolButton;
class QWidget;

namespace korva::framework {
class DbText;
}

namespace korva::cte_rules {

// How the detail screen edits a column.
enum class EditorKind {
    Code,       // a code edit with its lookup button and description
    Rate,       // a rate edit
    SignedRate, // a rate edit that takes a sign, for the check's own message
    Flag,       // a check box
    Text,       // an upper-case edit
    Memo,       // a text of several lines
    Choice,     // a radio group of letters
};

// A column the detail screen edits and the control that edits it there, by
// the control's objectName: the code checks (TaxCodeChecks, IbsCbsChecks)
// and the lookups (codeLookups) find their controls by those names on any
// form that has them.
struct RuleEditor
{
    const char *field;
    const char *control;
    EditorKind kind;
    framework::FormTranslation::Texts caption;
    const char *button = nullptr;      // a code's lookup
    const char *description = nullptr; // a code's description text
    const char *descriptionField = nullptr;
};

// In the order of the detail screen's pages; the IBS/CBS ones only for a
// host schema that has them.
std::vector<RuleEditor> ruleEditors(IbsCbs ibsCbs);

// The control of `editor` as the detail screen makes it, unbound.
struct RuleEditorControls
{
    QWidget *editor = nullptr;
    QToolButton *button = nullptr;
    framework::DbText *description = nullptr;
};
RuleEditorControls makeRuleEditor(const RuleEditor &editor);

} // namespace korva::cte_rules
