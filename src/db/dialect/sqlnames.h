#pragma once

#include <QString>

namespace korva::db::sqlnames {

// An unquoted name as SQLite compares it: only the letters a to z change
// case, so a name with accents stays the name it was.
QString asciiUpper(const QString &name);

// KORVA, KORVA_FIS, KORVA_MAT or KORVA_FIN, given in upper case.
bool isHostSchema(const QString &upperName);

} // namespace korva::db::sqlnames
