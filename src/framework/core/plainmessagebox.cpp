/*
 * Shows a modal message box whose text is never read as rich text and returns the button that
 * closed it.
 */
#include "framework/core/plainmessagebox.h"

namespace korva::framework {

QMessageBox::StandardButton showPlainMessage(QWidget *parent,
                                             QMessageBox::Icon icon,
                                             const QString &title,
                                             const QString &text,
                                             QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    // Without a default button, Qt picks the default itself.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // exec() returns the pressed standard button's value, so it casts back directly.
    return QMessageBox::StandardButton(box.exec());
}

} // namespace korva::framework
