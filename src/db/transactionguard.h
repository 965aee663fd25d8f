#pragma once

namespace korva::db {

class Database;

// Holds a transaction on a database for one scope: begun in the constructor,
// or joined when one is already active, and rolled back when the scope ends
// without commit(). A joined transaction is committed or rolled back all the
// same: the save protocol finishes whatever work the database holds.
class TransactionGuard
{
public:
    explicit TransactionGuard(Database &database); // raises DbError when it cannot begin
    ~TransactionGuard();

    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    // Raises DbError when the commit fails, after rolling back.
    void commit();
    // Undoes now rather than at the end of the scope. A failure to roll back
    // is swallowed: the error being handled is the one the user must see.
    void rollback() noexcept;

private:
    Database &m_database;
    bool m_finished = false;
};

} // namespace korva::db
