#pragma once

#include <QString>

namespace korva::framework {

// Changes only the letters a to z (A to Z); accented and other characters
// stay as typed, so a search text keeps what the user wrote.
QString asciiUpper(const QString &text);
QString asciiLower(const QString &text);

} // namespace korva::framework
