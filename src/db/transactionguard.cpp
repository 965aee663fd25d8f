/*
 * Begins a transaction only when none is active, and records that in m_began. m_finished makes
 * commit and rollback act at most once, and the destructor rolls back anything that was neither
 * committed nor left to its owner.
 */
#include "db/transactionguard.h"

#include "db/database.h"
#include "db/dberror.h"

namespace korva::db {

TransactionGuard::TransactionGuard(Database &database, Joined joined)
    : m_database(database)
{
    if (!m_database.InTransaction()) {
        m_database.StartTransaction();
        m_began = true;
    } else {
        m_finished = joined == Joined::LeaveToOwner;
    }
}

TransactionGuard::~TransactionGuard()
{
    rollback();
}

void TransactionGuard::commit()
{
    if (m_finished)
        return;
    m_finished = true;
    try {
        if (m_database.InTransaction())
            m_database.Commit();
    } catch (...) {
        // Clearing the flag lets the rollback below run, so a failed commit is undone before the
        // error leaves.
        m_finished = false;
        rollback();
        throw;
    }
}

void TransactionGuard::rollback() noexcept
{
    if (m_finished)
        return;
    m_finished = true;
    try {
        if (m_database.InTransaction())
            m_database.Rollback();
    } catch (const DbError &) {
    }
}

} // namespace korva::db
