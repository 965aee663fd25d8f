#pragma once

class QSqlDatabase;
struct pg_conn;
struct sqlite3;

namespace korva::db {

// The statements of one anonymous block (or the bodies of one procedure)
// as one unit, as one call on the server is: a failure in a later step
// undoes the earlier ones. Outside a transaction the unit is a transaction
// of its own (on SQLite begun IMMEDIATE, so that a busy file is waited for
// as long as the connection waits); inside one it is a savepoint.
class AtomicBlock
{
public:
    explicit AtomicBlock(sqlite3 *connection); // raises DbError
    // A SQLite or PostgreSQL connection; raises DbError, also for another driver.
    explicit AtomicBlock(const QSqlDatabase &db);
    ~AtomicBlock(); // undoes the steps unless committed
    AtomicBlock(const AtomicBlock &) = delete;
    AtomicBlock &operator=(const AtomicBlock &) = delete;

    void commit(); // raises DbError

private:
    bool inTransaction() const;
    void run(const char *sql) const; // raises DbError
    void begin();

    sqlite3 *m_sqlite = nullptr;
    pg_conn *m_postgres = nullptr;
    bool m_ownTransaction = false;
    bool m_committed = false;
};

} // namespace korva::db
