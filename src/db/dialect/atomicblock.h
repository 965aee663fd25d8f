#pragma once

struct sqlite3;

namespace korva::db {

// The statements of one anonymous block (or the bodies of one procedure)
// as one unit, as one call on the server is: a failure in a later step
// undoes the earlier ones. Outside a transaction the unit is a transaction
// of its own, begun IMMEDIATE so that a busy file is waited for as long as
// the connection waits; inside one it is a savepoint.
class AtomicBlock
{
public:
    explicit AtomicBlock(sqlite3 *connection); // raises DbError
    ~AtomicBlock();                            // undoes the steps unless committed
    AtomicBlock(const AtomicBlock &) = delete;
    AtomicBlock &operator=(const AtomicBlock &) = delete;

    void commit(); // raises DbError

private:
    sqlite3 *m_connection;
    bool m_ownTransaction;
    bool m_committed = false;
};

} // namespace korva::db
