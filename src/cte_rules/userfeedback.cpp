/*
 * Shows warnings, information and yes/no questions through the framework's plain message box, each
 * titled with the application's display name. It also moves keyboard focus to a control only when
 * the control can take it, and switches enclosing tab pages so a control becomes visible.
 */
#include "cte_rules/userfeedback.h"

#include "framework/core/plainmessagebox.h"

#include <QGuiApplication>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

namespace korva::cte_rules {

void UserFeedback::warning(QWidget *parent, const QString &text)
{
    framework::showPlainMessage(parent,
                                QMessageBox::Warning,
                                QGuiApplication::applicationDisplayName(),
                                text);
}

void UserFeedback::information(QWidget *parent, const QString &text)
{
    framework::showPlainMessage(parent,
                                QMessageBox::Information,
                                QGuiApplication::applicationDisplayName(),
                                text);
}

bool UserFeedback::confirm(QWidget *parent, const QString &text)
{
    // No is the default button, so pressing Enter declines; any answer other than Yes returns
    // false.
    return framework::showPlainMessage(parent,
                                       QMessageBox::Question,
                                       QGuiApplication::applicationDisplayName(),
                                       text,
                                       QMessageBox::Yes | QMessageBox::No,
                                       QMessageBox::No)
           == QMessageBox::Yes;
}

bool UserFeedback::canTakeFocus(const QWidget *control)
{
    return control && control->isVisible() && control->isEnabled()
           && control->focusPolicy() != Qt::NoFocus;
}

bool UserFeedback::holdsFocus(const QWidget *control)
{
    // Compares against the focus widget of the control's own window, so the answer does not depend
    // on which top-level window is active.
    return control && control->window()->focusWidget() == control;
}

void UserFeedback::focusIfPossible(QWidget *control)
{
    if (canTakeFocus(control))
        control->setFocus(Qt::OtherFocusReason);
}

void UserFeedback::bringForward(QWidget *control)
{
    // A page is a child of the page control's stack; outer pages go last.
    for (QWidget *page = control; page && !page->isWindow(); page = page->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
        if (auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr)
            tabs->setCurrentWidget(page);
    }
}

} // namespace korva::cte_rules
