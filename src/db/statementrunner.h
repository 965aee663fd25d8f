#pragma once

#include "db/fielddef.h"
#include "db/rowstore.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

struct sqlite3_stmt;

namespace korva::db {

// Sends statements (already in the driver's dialect) to a connection and
// finishes each before returning, so that no statement stays active on
// the connection. Each text must hold exactly one statement: several
// stacked in one text are refused, not run. On SQLite it talks to the sqlite3 handle directly: the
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
    void select(const QString &sql,
                const ParamLookup &params,
                std::vector<FieldDef> &defs,
                RowStore &rows);
    // Runs statements that return no rows; several (the steps of one block)
    // run as one unit, all or none. Returns the number of rows they changed.
    int exec(const QStringList &statements, const ParamLookup &params);

private:
    void selectSqlite(const QString &sql,
                      const ParamLookup &params,
                      std::vector<FieldDef> &defs,
                      RowStore &rows);
    int execSqlite(const QString &sql, const ParamLookup &params);
    // Prepared on SQLite; null for a text of only blanks and comments.
    sqlite3_stmt *prepareSqlite(const QByteArray &utf8);
    void selectQt(const QString &sql,
                  const ParamLookup &params,
                  std::vector<FieldDef> &defs,
                  RowStore &rows);
    int execQt(const QString &sql, const ParamLookup &params);
    // Prepared, bound and executed through Qt.
    QSqlQuery runQt(const QString &sql, const ParamLookup &params);

    QSqlDatabase m_db;
    void *m_sqlite = nullptr; // sqlite3 handle when the driver is QSQLITE
};

// One statement (already in the driver's dialect) prepared once and run many
// times with new values, for writes of many rows: preparing it for each row
// would cost more than the row. Values bind to parameterNames() by position.
// Each run finishes before it returns; errors raise DbError.
class PreparedStatement
{
public:
    PreparedStatement(const QSqlDatabase &db, const QString &sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement &) = delete;
    PreparedStatement &operator=(const PreparedStatement &) = delete;

    // Named parameters without the colon, in the order of the statement.
    const QStringList &parameterNames() const { return m_names; }
    // Returns the number of rows changed.
    int exec(const std::vector<QVariant> &values);

private:
    QStringList m_names;
    void *m_sqlite = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    std::optional<QSqlQuery> m_query;
};

} // namespace korva::db
