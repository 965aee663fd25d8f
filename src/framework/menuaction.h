#pragma once

#include <QAction>
#include <QKeySequence>

class QAbstractButton;
class QMenu;

namespace korva::framework {

// A popup-menu item: an action of the form (so its shortcut works anywhere on
// it) that clicks its tool-bar button. View-only mode recognises menu items by
// this exact class.
class MenuAction : public QAction
{
    Q_OBJECT
public:
    // `onForm` false: the item only shows its shortcut (a menu attached to nothing).
    MenuAction(const QString &objectName,
               const QKeySequence &shortcut,
               QWidget *form,
               bool onForm = true);
};

// Adds to `menu` the item that stands for a tool-bar button, with its
// picture: at the end, or just before the item `before`.
MenuAction *addMenuItem(QMenu *menu,
                        const QString &objectName,
                        const QKeySequence &shortcut,
                        const QAbstractButton *button,
                        QWidget *form,
                        QAction *before = nullptr);

// Pops `menu` up where the form is right-clicked.
void showMenuOnRightClick(QWidget *form, QMenu *menu);

} // namespace korva::framework
