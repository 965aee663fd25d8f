/*
 * Checks TransactionGuard on the fixture's Database. Rows are inserted through Query::ExecSQL and
 * counted straight from table T. A guard left without commit rolls back, including when an
 * exception unwinds it, and commit or an early rollback finishes the transaction. A guard created
 * inside a transaction started elsewhere joins it and by default finishes it, while LeaveToOwner
 * leaves the transaction to whoever started it.
 */
#include "dbfixture.h"

#include "db/dberror.h"
#include "db/transactionguard.h"

#include <stdexcept>

using namespace korva::db;

namespace {

class TransactionGuardTest : public DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        exec(QStringLiteral("CREATE TABLE T (N INTEGER)"));
    }

    // Inserts one row through a Query with N bound as an integer.
    void insert(int n)
    {
        auto q = query({QStringLiteral("INSERT INTO T VALUES (:N)")});
        q->ParamByName(QStringLiteral("N")).setAsInteger(n);
        q->ExecSQL();
    }

    int rows() { return count(QStringLiteral("1 = 1"), QStringLiteral("T")); }
};

} // namespace

TEST_F(TransactionGuardTest, ScopeLeftWithoutCommitRollsBackEvenByException)
{
    {
        TransactionGuard transaction(*m_db);
        EXPECT_TRUE(m_db->InTransaction());
        insert(1);
    }
    // Leaving the scope ended the transaction and undid the insert.
    EXPECT_FALSE(m_db->InTransaction());
    EXPECT_EQ(rows(), 0);

    // The throw unwinds the guard before EXPECT_THROW catches the exception, so insert 2 is rolled
    // back as well.
    EXPECT_THROW(
            {
                TransactionGuard transaction(*m_db);
                insert(2);
                throw std::runtime_error("failed half-way");
            },
            std::runtime_error);
    EXPECT_FALSE(m_db->InTransaction());
    EXPECT_EQ(rows(), 0);
}

TEST_F(TransactionGuardTest, CommitKeepsTheWorkAndAnEarlyRollbackUndoesIt)
{
    {
        TransactionGuard transaction(*m_db);
        insert(1);
        // commit ends the transaction at once, while the guard is still in scope.
        transaction.commit();
        EXPECT_FALSE(m_db->InTransaction());
    }
    EXPECT_EQ(rows(), 1);

    TransactionGuard transaction(*m_db);
    insert(2);
    // An explicit rollback undoes insert 2 while the guard is still alive, so the count stays at
    // 1.
    transaction.rollback();
    EXPECT_FALSE(m_db->InTransaction());
    EXPECT_EQ(rows(), 1);
}

TEST_F(TransactionGuardTest, JoinsTheActiveTransactionAndFinishesIt)
{
    m_db->StartTransaction();
    insert(1);
    {
        // This guard joins the transaction started above. Leaving its scope without commit rolls
        // back both inserts, not just its own.
        TransactionGuard transaction(*m_db);
        insert(2);
    }
    EXPECT_FALSE(m_db->InTransaction());
    EXPECT_EQ(rows(), 0);

    m_db->StartTransaction();
    insert(3);
    TransactionGuard transaction(*m_db);
    // Committing a joined guard commits the whole outer transaction, including insert 3, so one
    // row stands.
    transaction.commit();
    EXPECT_EQ(rows(), 1);
}

TEST_F(TransactionGuardTest, AJoinedTransactionCanBeLeftToTheOneWhoBeganIt)
{
    m_db->StartTransaction();
    insert(1);
    {
        // With LeaveToOwner the guard reports began() as false. Neither leaving its scope nor
        // calling its commit ends the outer transaction, which the owner then commits with both
        // rows.
        TransactionGuard transaction(*m_db, TransactionGuard::Joined::LeaveToOwner);
        EXPECT_FALSE(transaction.began());
        insert(2);
    }
    {
        TransactionGuard transaction(*m_db, TransactionGuard::Joined::LeaveToOwner);
        transaction.commit();
    }
    EXPECT_TRUE(m_db->InTransaction());
    m_db->Commit();
    EXPECT_EQ(rows(), 2);
}
