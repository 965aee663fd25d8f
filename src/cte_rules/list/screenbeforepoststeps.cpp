/*
 * Implements the screen side of the before-post steps: a rule check running on a detail widget
 * reports through these methods, which show a message box parented to that widget, move focus to
 * the control it names and end the check by throwing framework::SilentAbort. Controls are found by
 * objectName under the detail widget through formControl.
 */
#include "cte_rules/list/screenbeforepoststeps.h"

#include "cte_rules/list/formcontrol.h"
#include "cte_rules/rule/regractebeforepost.h"
#include "framework/core/actionguard.h"
#include "framework/userfeedback.h"

#include <QLineEdit>
#include <QWidget>

namespace korva::cte_rules {

void RegraCTeBeforePost::run(db::DataSet &row, QWidget &detail)
{
    // Wraps the row and the widget in a temporary ScreenBeforePostSteps that lives until this call
    // returns.
    run(ScreenBeforePostSteps(row, detail));
}

QWidget *ScreenBeforePostSteps::control(const char *name) const
{
    return &formControl(m_detail, QLatin1String(name));
}

void ScreenBeforePostSteps::failFocusing(const QString &message, const char *controlName) const
{
    QWidget *target = control(controlName);
    // The focus moves before the warning is shown, and only when the target does not already hold
    // it.
    if (!framework::UserFeedback::holdsFocus(target))
        framework::UserFeedback::focusIfPossible(target);
    framework::UserFeedback::warning(&m_detail, message);
    throw framework::SilentAbort();
}

void ScreenBeforePostSteps::failUnlessFocused(const QString &message, const char *controlName) const
{
    QWidget *target = control(controlName);
    // When the target already holds the focus, the check aborts without any message.
    if (!framework::UserFeedback::holdsFocus(target)) {
        framework::UserFeedback::warning(&m_detail, message);
        framework::UserFeedback::focusIfPossible(target);
    }
    throw framework::SilentAbort();
}

void ScreenBeforePostSteps::failUnlessReadOnly(const QString &message,
                                               const char *controlName,
                                               const char *) const
{
    // A read-only line edit passes silently; any other control, or one that is not a QLineEdit,
    // fails.
    auto *target = qobject_cast<QLineEdit *>(control(controlName));
    if (target && target->isReadOnly())
        return;
    framework::UserFeedback::warning(&m_detail, message);
    framework::UserFeedback::focusIfPossible(target);
    throw framework::SilentAbort();
}

void ScreenBeforePostSteps::failInRange(const QString &message, const char *controlName) const
{
    // Uses an information box rather than a warning, then focuses the control and aborts.
    framework::UserFeedback::information(&m_detail, message);
    framework::UserFeedback::focusIfPossible(control(controlName));
    throw framework::SilentAbort();
}

void ScreenBeforePostSteps::failHere(const QString &message) const
{
    framework::UserFeedback::warning(&m_detail, message);
    throw framework::SilentAbort();
}

void ScreenBeforePostSteps::unlessConfirmed(const QString &question, const char *controlName) const
{
    // A yes lets the check go on; a no brings the control forward, focuses it and aborts.
    if (framework::UserFeedback::confirm(&m_detail, question))
        return;
    QWidget *target = control(controlName);
    framework::UserFeedback::bringForward(target);
    framework::UserFeedback::focusIfPossible(target);
    throw framework::SilentAbort();
}

} // namespace korva::cte_rules
