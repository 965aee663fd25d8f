#include "framework/menuaction.h"

#include <QWidget>

namespace korva::framework {

MenuAction::MenuAction(const QString &objectName, const QKeySequence &shortcut, QWidget *form,
                       bool onForm)
    : QAction(form)
{
    setObjectName(objectName);
    if (!shortcut.isEmpty())
        setShortcut(shortcut);
    setShortcutContext(Qt::WindowShortcut);
    if (onForm)
        form->addAction(this);
}

} // namespace korva::framework
