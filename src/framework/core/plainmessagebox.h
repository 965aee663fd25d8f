#pragma once

#include <QMessageBox>

namespace korva::framework {

// The module's message boxes show their text as it is: a message that
// quotes data (a file's header, a rule's description, a server's error) is
// never read as markup. Returns the button pressed.
QMessageBox::StandardButton showPlainMessage(
        QWidget *parent,
        QMessageBox::Icon icon,
        const QString &title,
        const QString &text,
        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

} // namespace korva::framework
