#pragma once

class QLineEdit;
class QString;

// Types into an edit as a user would, replacing its text, and leaves it
// with Tab so that its exit handling runs. An empty text deletes.
void enterText(QLineEdit *edit, const QString &text);
