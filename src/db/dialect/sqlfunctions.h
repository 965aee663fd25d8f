#pragma once

#include <QtGlobal>

#include <optional>

struct sqlite3;

namespace korva::db {

// The Oracle built-ins that rewritten statements call (KORVA_DECODE,
// KORVA_RPAD, KORVA_TO_DATE, KORVA_SUBSTR, KORVA_UPPER, KORVA_LOWER,
// KORVA_NEXTVAL, KORVA_RAISE), registered on one SQLite connection together
// with KORVA_DIALECT_OWNER(), which tells which copy of this code serves
// them: the host and a plug-in each link their own.
class SqlFunctions
{
public:
    // The identity of this copy of the code.
    static qint64 ownToken();

    // The token of the copy that serves the connection, none when no copy
    // does. Raises DbError when the file cannot be read to tell.
    static std::optional<qint64> owner(sqlite3 *connection);

    // Also makes LIKE tell upper from lower case, as Oracle's does.
    static bool registerOn(sqlite3 *connection);

    // Gives LIKE back the connection's own setting. Fails while statements
    // of the connection are running.
    static bool unregisterFrom(sqlite3 *connection);
};

} // namespace korva::db
