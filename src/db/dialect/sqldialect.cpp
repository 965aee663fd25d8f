/*
 * Chooses, per driver, what a module statement becomes: QPSQL gets SqlRewriter's output built
 * without routines, QSQLITE gets it with the connection's routine catalogue, and any other driver
 * gets the text unchanged. The raw sqlite3 handle is taken from the Qt driver's handle, and
 * install() and uninstall() use it to register or take back the functions and the catalogue on
 * that connection. translate() and parameterNames() work on tokens from SqlTokenizer, while
 * declaredTypes() reads the prepared statement behind an executed query.
 */
#include "db/dialect/sqldialect.h"

#include "db/dberror.h"
#include "db/dialect/codepin.h"
#include "db/dialect/routinecatalog.h"
#include "db/dialect/sqlfunctions.h"
#include "db/dialect/sqlrewriter.h"
#include "db/dialect/sqltokenizer.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>

#include <sqlite3.h>

namespace korva::db {

namespace {

bool isSqlite(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1StringView("QSQLITE");
}

// Null unless the database is an open QSQLITE connection whose driver handle holds a value of type
// name "sqlite3*"; the name is checked before the cast, so a handle of another type is never read
// as a connection.
sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    if (!isSqlite(db) || !db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

} // namespace

QStringList SqlDialect::statements(const QString &oracleSql, const QSqlDatabase &db)
{
    if (db.driverName() == QLatin1StringView("QPSQL"))
        return SqlRewriter().statements(oracleSql);
    if (!isSqlite(db))
        return {oracleSql};
    // A null handle also reaches the fallback below: attached() returns null for it, and refresh()
    // does nothing without a connection, so the catalogue used is empty.
    sqlite3 *connection = sqliteHandle(db);
    if (RoutineCatalog *shared = RoutineCatalog::attached(connection))
        return SqlRewriter(*shared).statements(oracleSql);
    // The local catalogue is read fresh for this one call and dropped when the call returns.
    RoutineCatalog own(connection);
    own.refresh();
    return SqlRewriter(own).statements(oracleSql);
}

QString SqlDialect::translate(const QString &oracleSql, const QSqlDatabase &db)
{
    QString joined;
    const QStringList parts = statements(oracleSql, db);
    // Separators go only between parts: ["A", "B -- x", "C"] gives "A;\nB -- x\n;\nC", and a
    // single part comes back unchanged.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        joined += parts.at(i);
        if (i + 1 == parts.size())
            break;
        // A statement that ends in a line comment would swallow the separator.
        const SqlTokens tokens = SqlTokenizer::tokenize(parts.at(i));
        if (!tokens.isEmpty() && tokens.last().kind == SqlToken::Kind::LineComment)
            joined += QLatin1Char('\n');
        joined += QLatin1StringView(";\n");
    }
    return joined;
}

QStringList SqlDialect::parameterNames(const QString &sql)
{
    QStringList names;
    for (const SqlToken &token : SqlTokenizer::tokenize(sql)) {
        // Positional "?" fails the ':' test; ":1" gives the name "1"; a repeated name keeps only
        // its first place.
        if (token.kind == SqlToken::Kind::Parameter && token.text.startsWith(QLatin1Char(':'))) {
            const QString name = token.text.mid(1);
            if (!names.contains(name))
                names.append(name);
        }
    }
    return names;
}

QStringList SqlDialect::declaredTypes(const QSqlQuery &query)
{
    if (!query.result())
        return {};
    const QVariant handle = query.result()->handle();
    // As with the connection, only a handle of type name "sqlite3_stmt*" is read; any other driver
    // gives an empty list.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return {};
    sqlite3_stmt *statement = *static_cast<sqlite3_stmt *const *>(handle.constData());
    QStringList types;
    if (!statement)
        return types;
    // A computed column has a null decltype, which fromUtf8 turns into an empty string, so the
    // list keeps one entry per column.
    for (int column = 0; column < sqlite3_column_count(statement); ++column)
        types.append(QString::fromUtf8(sqlite3_column_decltype(statement, column)).toUpper());
    return types;
}

void SqlDialect::install(const QSqlDatabase &db)
{
    sqlite3 *connection = sqliteHandle(db);
    if (!connection)
        return;
    // Marked stale first, so the next statement rereads the routines even if its stamp would
    // match.
    RoutineCatalog::invalidate(connection);
    // Any owner means some copy already registered; registering is skipped, which keeps repeated
    // calls and the host's functions untouched.
    if (!SqlFunctions::owner(connection))
        SqlFunctions::registerOn(connection);
}

bool SqlDialect::uninstall(const QSqlDatabase &db)
{
    sqlite3 *connection = sqliteHandle(db);
    if (!connection)
        return true;
    bool released = false;
    try {
        // The && short-circuits: if detach() fails, the functions are left registered, and they
        // are unregistered only when this copy owns them.
        released = RoutineCatalog::detach(connection)
                   && (SqlFunctions::owner(connection) != SqlFunctions::ownToken()
                       || SqlFunctions::unregisterFrom(connection));
    } catch (const DbError &) {
        // Whose functions they are cannot be read now: they may be ours.
    }
    if (!released)
        keepThisCodeLoaded();
    return released;
}

} // namespace korva::db
