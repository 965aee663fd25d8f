#pragma once

#include <QString>

class QSqlDatabase;

namespace korva::db {

// The module writes its statements once, in the host's Oracle dialect.
// On SQLite they are rewritten and the Oracle built-ins they call are
// registered on the connection; on Oracle they pass unchanged.
class SqlDialect
{
public:
    // The statement as the connection's driver must receive it.
    static QString translate(const QString &oracleSql, const QSqlDatabase &db);

    // Registers the functions the rewritten statements call (SQLite only).
    // Safe to call more than once per connection.
    static void install(const QSqlDatabase &db);

    // Takes back what install() registered on this connection, so that the
    // connection never calls into code that is about to be unloaded.
    static void uninstall(const QSqlDatabase &db);
};

} // namespace korva::db
