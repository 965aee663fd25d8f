#include "cte_rules/userfeedback.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QWidget>

namespace korva::cte_rules {

void UserFeedback::warning(QWidget *parent, const QString &text)
{
    QMessageBox::warning(parent, QGuiApplication::applicationDisplayName(), text,
                         QMessageBox::Ok);
}

void UserFeedback::information(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, QGuiApplication::applicationDisplayName(), text,
                             QMessageBox::Ok);
}

bool UserFeedback::canTakeFocus(const QWidget *control)
{
    return control && control->isVisible() && control->isEnabled()
           && control->focusPolicy() != Qt::NoFocus;
}

bool UserFeedback::holdsFocus(const QWidget *control)
{
    return control && control->window()->focusWidget() == control;
}

void UserFeedback::focusIfPossible(QWidget *control)
{
    if (canTakeFocus(control))
        control->setFocus(Qt::OtherFocusReason);
}

} // namespace korva::cte_rules
