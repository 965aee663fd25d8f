#pragma once

#include "db/fielddef.h"

#include <QString>

class QObject;
class QValidator;

namespace korva::db {
class Field;
}

namespace korva::framework {

// What a data-aware text control lets the user type into its field, and
// what the field would refuse to store, in the module's words.

// The most characters a text field takes; 0 when the field sets no limit.
int maximumLength(const db::Field &field);

// Keystroke rules for a field of `type`: a number takes a minus only when
// `acceptsSign`, and only first; what else is typed stays for refusalOf()
// to judge. A text is turned to upper case when `upperCase`. Null when
// there is nothing to check.
QValidator *inputValidator(db::FieldType type, bool upperCase, bool acceptsSign, QObject *parent);

// Why the field would not take `text`, in the active language; empty when
// it takes it. An empty text always fits: it clears the field.
QString refusalOf(const db::Field &field, const QString &text);

// What the field stores of a `text` it takes: a number as the data layer
// reads it ("1.000,50" becomes "1000,50"), anything else as it is.
QString storedForm(const db::Field &field, const QString &text);

} // namespace korva::framework
