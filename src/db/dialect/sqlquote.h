#pragma once

#include <QString>

namespace korva::db {

// The one place quotes are doubled for SQL.
// 'text' with every single quote doubled: a string literal.
QString quotedText(const QString &text);
// "NAME" with every double quote doubled: a quoted identifier.
QString quotedIdentifier(const QString &name);

} // namespace korva::db
