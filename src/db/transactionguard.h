#pragma once

namespace korva::db {

class Database;

// Holds a transaction on a database for one scope: begun in the constructor,
// or joined when one is already active, and rolled back when the scope ends
// without commit().
class TransactionGuard
{
public:
    // What commit and rollback do to a transaction that was already active:
    // the save protocol finishes whatever work the database holds; a write
    // of the data layer leaves it to whoever began it.
    enum class Joined { Finish, LeaveToOwner };

    // Raises DbError when it cannot begin.
    explicit TransactionGuard(Database &database, Joined joined = Joined::Finish);
    ~TransactionGuard();

    // Whether this guard began the transaction.
    bool began() const { return m_began; }

    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    // Raises DbError when the commit fails, after rolling back.
    void commit();
    // Undoes now rather than at the end of the scope. A failure to roll back
    // is swallowed: the error being handled is the one the user must see.
    void rollback() noexcept;

private:
    Database &m_database;
    bool m_began = false;
    // Nothing left to do: committed, rolled back, or joined and left alone.
    bool m_finished = false;
};

} // namespace korva::db
