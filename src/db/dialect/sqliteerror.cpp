#include "db/dialect/sqliteerror.h"

#include <sqlite3.h>

namespace korva::db {

DbError sqliteError(sqlite3 *connection)
{
    const QString driverText = QString::fromUtf8(sqlite3_errmsg(connection));
    const int code = sqlite3_errcode(connection) & 0xFF;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        return lockWaitError(driverText);
    return DbError(driverText);
}

DbError lockWaitError(const QString &driverText)
{
    return DbError(QStringLiteral("O banco de dados está bloqueado por outra conexão. "
                                  "Tente novamente em instantes. (%1)")
                           .arg(driverText));
}

void execSqlite(sqlite3 *connection, const char *sql)
{
    if (sqlite3_exec(connection, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw sqliteError(connection);
}

} // namespace korva::db
