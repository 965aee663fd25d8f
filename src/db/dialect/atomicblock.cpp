#include "db/dialect/atomicblock.h"

#include "db/dialect/sqliteerror.h"

#include <sqlite3.h>

namespace korva::db {

AtomicBlock::AtomicBlock(sqlite3 *connection)
    : m_connection(connection)
    , m_ownTransaction(sqlite3_get_autocommit(connection) != 0)
{
    execSqlite(m_connection, m_ownTransaction ? "BEGIN IMMEDIATE" : "SAVEPOINT KORVA_BLOCK");
}

AtomicBlock::~AtomicBlock()
{
    if (m_committed)
        return;
    // SQLite may already have rolled the whole transaction back after the
    // failure; then there is nothing left to undo.
    if (m_ownTransaction) {
        if (!sqlite3_get_autocommit(m_connection))
            sqlite3_exec(m_connection, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        sqlite3_exec(m_connection,
                     "ROLLBACK TO KORVA_BLOCK; RELEASE KORVA_BLOCK",
                     nullptr,
                     nullptr,
                     nullptr);
    }
}

void AtomicBlock::commit()
{
    execSqlite(m_connection, m_ownTransaction ? "COMMIT" : "RELEASE KORVA_BLOCK");
    m_committed = true;
}

} // namespace korva::db
