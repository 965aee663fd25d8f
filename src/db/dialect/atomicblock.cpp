/*
 * Runs statements as one unit on SQLite or PostgreSQL through their native handles. begin opens a
 * transaction, or a savepoint when one is already open. commit ends the unit, and the destructor
 * undoes it when commit never ran.
 */
#include "db/dialect/atomicblock.h"

#include "db/dialect/postgreserror.h"
#include "db/dialect/sqliteerror.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

namespace korva::db {

namespace {

// This returns nullptr unless the connection is an open QSQLITE one whose handle is typed
// "sqlite3*"; the constructor then tries PostgreSQL.
sqlite3 *sqliteHandleOf(const QSqlDatabase &db)
{
    if (db.driverName() != QLatin1StringView("QSQLITE") || !db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    return qstrcmp(handle.typeName(), "sqlite3*") == 0
                   ? *static_cast<sqlite3 *const *>(handle.constData())
                   : nullptr;
}

} // namespace

AtomicBlock::AtomicBlock(sqlite3 *connection)
    : m_sqlite(connection)
{
    begin();
}

AtomicBlock::AtomicBlock(const QSqlDatabase &db)
    : m_sqlite(sqliteHandleOf(db))
    , m_postgres(m_sqlite ? nullptr : postgresHandle(db))
{
    if (!m_sqlite && !m_postgres)
        throw DbError(QStringLiteral("A block cannot run as one unit on the driver %1")
                              .arg(db.driverName()));
    begin();
}

void AtomicBlock::begin()
{
    // This decides whether commit and the destructor end a transaction or only the savepoint.
    m_ownTransaction = !inTransaction();
    run(m_ownTransaction ? (m_sqlite ? "BEGIN IMMEDIATE" : "BEGIN") : "SAVEPOINT KORVA_BLOCK");
}

bool AtomicBlock::inTransaction() const
{
    // SQLite leaves autocommit mode while a transaction is open.
    return m_sqlite ? sqlite3_get_autocommit(m_sqlite) == 0 : postgresInTransaction(m_postgres);
}

void AtomicBlock::run(const char *sql) const
{
    if (m_sqlite)
        execSqlite(m_sqlite, sql);
    else
        execPostgres(m_postgres, sql);
}

AtomicBlock::~AtomicBlock()
{
    if (m_committed)
        return;
    try {
        // SQLite may already have rolled the whole transaction back after the
        // failure; then there is nothing left to undo.
        if (!m_ownTransaction)
            run("ROLLBACK TO KORVA_BLOCK; RELEASE KORVA_BLOCK");
        else if (inTransaction())
            run("ROLLBACK");
    } catch (const DbError &) {
        // The failure being handled is the one to report.
    }
}

void AtomicBlock::commit()
{
    run(m_ownTransaction ? "COMMIT" : "RELEASE KORVA_BLOCK");
    m_committed = true;
}

} // namespace korva::db
