/*
 * Creates a form's popup-menu items and ties a menu to the form's right-click. Each MenuAction is
 * owned by its form and, unless told otherwise, added to it, so its shortcut works anywhere in the
 * window. addMenuItem builds one with a button's icon and places it in a menu.
 * showMenuOnRightClick pops the menu up where the form was clicked.
 */
#include "framework/menuaction.h"

#include <QAbstractButton>
#include <QMenu>
#include <QWidget>

namespace korva::framework {

MenuAction::MenuAction(const QString &objectName,
                       const QKeySequence &shortcut,
                       QWidget *form,
                       bool onForm)
    : QAction(form)
{
    setObjectName(objectName);
    // An empty sequence leaves the action with no shortcut.
    if (!shortcut.isEmpty())
        setShortcut(shortcut);
    setShortcutContext(Qt::WindowShortcut);
    if (onForm)
        form->addAction(this);
}

MenuAction *addMenuItem(QMenu *menu,
                        const QString &objectName,
                        const QKeySequence &shortcut,
                        const QAbstractButton *button,
                        QWidget *form,
                        QAction *before)
{
    auto *action = new MenuAction(objectName, shortcut, form);
    action->setIcon(button->icon());
    // Given a null `before`, insertAction appends the item at the end of the menu.
    menu->insertAction(before, action);
    return action;
}

void showMenuOnRightClick(QWidget *form, QMenu *menu)
{
    form->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is the connection's context object, so the connection goes away when the menu is
    // destroyed.
    QObject::connect(form,
                     &QWidget::customContextMenuRequested,
                     menu,
                     [form, menu](const QPoint &at) { menu->popup(form->mapToGlobal(at)); });
}

} // namespace korva::framework
