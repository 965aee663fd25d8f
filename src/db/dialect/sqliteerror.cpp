/*
 * Turns a SQLite connection's last error into DbError. When the file is busy or locked, the
 * module's fixed message goes first, and isLockedError recognises errors by that start.
 */
#include "db/dialect/sqliteerror.h"

#include <sqlite3.h>

namespace korva::db {

namespace {
const QString kLocked = QStringLiteral("O banco de dados está bloqueado por outra conexão. "
                                       "Tente novamente em instantes.");
} // namespace

DbError sqliteError(sqlite3 *connection)
{
    const QString driverText = QString::fromUtf8(sqlite3_errmsg(connection));
    // & 0xFF keeps the primary code, so the extended busy and locked codes also take the lock
    // path.
    const int code = sqlite3_errcode(connection) & 0xFF;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        return lockWaitError(driverText);
    return DbError(driverText);
}

DbError lockWaitError(const QString &driverText)
{
    return DbError(QStringLiteral("%1 (%2)").arg(kLocked, driverText));
}

bool isLockedError(const QString &message)
{
    return message.startsWith(kLocked);
}

void execSqlite(sqlite3 *connection, const char *sql)
{
    if (sqlite3_exec(connection, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw sqliteError(connection);
}

} // namespace korva::db
