#pragma once

#include "db/dberror.h"

struct sqlite3;

namespace korva::db {

// The error of the last failed call on a SQLite connection. When the file
// is busy (another connection held its lock longer than this one waits),
// the module's own words come first; the driver's text stays in the
// message, so the server's translation still recognises it.
DbError sqliteError(sqlite3 *connection);
// Whether `message` is such a busy file's error: anything more asked of the
// file now would wait as long again.
bool isLockedError(const QString &message);

// A wait for another connection's lock that ran out (the file's on SQLite,
// a row's on a server): the module's words, then the driver's.
DbError lockWaitError(const QString &driverText);

// Runs statements that need no parameters; raises sqliteError() on failure.
void execSqlite(sqlite3 *connection, const char *sql);

} // namespace korva::db
