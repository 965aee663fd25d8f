#include "cte_rules/rule/beforepoststeps.h"

#include "framework/userfeedback.h"
#include "framework/core/actionguard.h"
#include "routines/rotinas.h"

#include <QLineEdit>
#include <QWidget>

namespace korva::cte_rules {

QVariant BeforePostSteps::lookUp(const QString &table,
                                 const QString &column,
                                 const QString &keyColumn,
                                 const QString &filter,
                                 const QVariant &key) const
{
    return routines::BuscaCampo(table, column, keyColumn, filter, key);
}

IbsCbsClassification BeforePostSteps::classification(const QString &code) const
{
    return IbsCbsClassification::read(code);
}

QWidget *ScreenBeforePostSteps::control(const char *name) const
{
    auto *found = m_detail.findChild<QWidget *>(QLatin1String(name));
    if (!found)
        throw std::logic_error(std::string("The rule screen has no control ") + name);
    return found;
}

void ScreenBeforePostSteps::failFocusing(const QString &message, const char *controlName) const
{
    QWidget *target = control(controlName);
    if (!UserFeedback::holdsFocus(target))
        UserFeedback::focusIfPossible(target);
    UserFeedback::warning(&m_detail, message);
    throw framework::SilentAbort();
}

void ScreenBeforePostSteps::failUnlessFocused(const QString &message, const char *controlName) const
{
    QWidget *target = control(controlName);
    if (!UserFeedback::holdsFocus(target)) {
        UserFeedback::warning(&m_detail, message);
        UserFeedback::focusIfPossible(target);
    }
    throw framework::SilentAbort();
}

void ScreenBeforePostSteps::failUnlessReadOnly(const QString &message,
                                               const char *controlName,
                                               const char *) const
{
    auto *target = qobject_cast<QLineEdit *>(control(controlName));
    if (target && target->isReadOnly())
        return;
    UserFeedback::warning(&m_detail, message);
    UserFeedback::focusIfPossible(target);
    throw framework::SilentAbort();
}

void ScreenBeforePostSteps::failInRange(const QString &message, const char *controlName) const
{
    UserFeedback::information(&m_detail, message);
    UserFeedback::focusIfPossible(control(controlName));
    throw framework::SilentAbort();
}

void ScreenBeforePostSteps::failHere(const QString &message) const
{
    UserFeedback::warning(&m_detail, message);
    throw framework::SilentAbort();
}

void ScreenBeforePostSteps::unlessConfirmed(const QString &question, const char *controlName) const
{
    if (UserFeedback::confirm(&m_detail, question))
        return;
    QWidget *target = control(controlName);
    UserFeedback::bringForward(target);
    UserFeedback::focusIfPossible(target);
    throw framework::SilentAbort();
}

} // namespace korva::cte_rules
