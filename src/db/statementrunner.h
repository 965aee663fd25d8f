#pragma once

#include "db/fielddef.h"
#include "db/rowstore.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <vector>

namespace korva::db {

// Sends one statement (already in the driver's dialect) to a connection
// and finishes it before returning, so that no statement stays active on
// the connection. On SQLite it talks to the sqlite3 handle directly: the
// declared column types come through sub-selects, and reading is close to
// the library's own speed. Other drivers go through QSqlQuery
// (forward-only). Errors raise DbError with the driver's message.
class StatementRunner
{
public:
    // Value of a ":NAME" parameter; raises DbError when there is none.
    using ParamLookup = std::function<QVariant(const QString &name)>;

    explicit StatementRunner(const QSqlDatabase &db);

    // The sqlite3 handle of a QSQLITE connection, or nullptr.
    static void *sqliteHandle(const QSqlDatabase &db);

    // Reads every row of a query into the store and describes its columns.
    void select(const QString &sql, const ParamLookup &params,
                std::vector<FieldDef> &defs, RowStore &rows);
    // Runs statements that return no rows (several, separated by ';', on
    // SQLite); returns the number of rows they changed.
    int exec(const QString &sql, const ParamLookup &params);

private:
    void selectSqlite(const QString &sql, const ParamLookup &params,
                      std::vector<FieldDef> &defs, RowStore &rows);
    int execSqlite(const QString &sql, const ParamLookup &params);
    void selectQt(const QString &sql, const ParamLookup &params,
                  std::vector<FieldDef> &defs, RowStore &rows);
    int execQt(const QString &sql, const ParamLookup &params);
    // Prepared, bound and executed through Qt.
    QSqlQuery runQt(const QString &sql, const ParamLookup &params);

    QSqlDatabase m_db;
    void *m_sqlite = nullptr; // sqlite3 handle when the driver is QSQLITE
};

} // namespace korva::db
