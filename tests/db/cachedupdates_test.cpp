/*
 * Tests a query in cached-update mode against table REGRA. Edits, inserts and deletes collect in
 * the query. ApplyUpdates then runs the UpdateSql insert, modify and delete statements, and
 * CommitUpdates clears the cache. The fixture creates REGRA with two rows, binds the three
 * statements and opens the query with caching on. save wraps the apply in the caller's transaction
 * the way a detail screen does. On any fault it rolls back and rethrows before CommitUpdates, so a
 * failed save writes nothing and leaves the updates pending. The tests cover a changed key, a
 * modify that misses its row, constraint and lock failures, cancelling, comment-only statements
 * and posting without the cache.
 */
#include "dbfixture.h"

#include "db/dberror.h"
#include "db/updatesql.h"

using namespace korva::db;

namespace {

class CachedUpdatesTest : public DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        // DESCRICAO is NOT NULL and UNIQUE. Posting a row with a description that already exists
        // is how the tests force an apply to fail.
        exec(QStringLiteral("CREATE TABLE REGRA (ID NUMBER(10) PRIMARY KEY, "
                            "DESCRICAO VARCHAR2(40) NOT NULL UNIQUE, ALIQUOTA NUMBER(15,2))"));
        exec(QStringLiteral("INSERT INTO REGRA VALUES (1, 'PRIMEIRA', 1.5)"));
        exec(QStringLiteral("INSERT INTO REGRA VALUES (2, 'SEGUNDA', 2.5)"));
        // The insert wraps :ALIQUOTA in NVL, so a row appended without a rate is stored with 0.
        // The modify statement sets ID from :ID but finds its row by :OLD_ID, the value as read,
        // which lets a change of the key itself reach the right row.
        m_upd.InsertSQL()
                = QStringList{QStringLiteral(
                                      "insert /*PRG# 9105*/ into REGRA (ID, DESCRICAO, ALIQUOTA)"),
                              QStringLiteral("values (:ID, :DESCRICAO, NVL(:ALIQUOTA, 0))")};
        m_upd.ModifySQL() = QStringList{
                QStringLiteral("update /*PRG# 9105*/ REGRA set ID = :ID, DESCRICAO = :DESCRICAO,"),
                QStringLiteral("ALIQUOTA = :ALIQUOTA where ID = :OLD_ID")};
        m_upd.DeleteSQL() = QStringList{
                QStringLiteral("delete /*PRG# 9105*/ from REGRA where ID = :OLD_ID")};
        // The inner ORDER BY fixes the row order, so First lands on ID 1 and Next on ID 2.
        m_query = query({QStringLiteral("SELECT * FROM (SELECT * FROM REGRA ORDER BY ID)")});
        m_query->setCachedUpdates(true);
        m_query->setUpdateObject(&m_upd);
        m_query->Open();
    }

    void TearDown() override
    {
        // The query is destroyed before the base TearDown runs.
        m_query.reset();
        DbFixture::TearDown();
    }

    void append(int id, const QString &descricao)
    {
        m_query->Append();
        m_query->FieldByName(QStringLiteral("ID")).setAsInteger(id);
        m_query->FieldByName(QStringLiteral("DESCRICAO")).setAsString(descricao);
        m_query->Post();
    }

    // The save protocol of the detail screen.
    void save()
    {
        // Order matters here. If ApplyUpdates or Commit throws, Rollback runs and the exception
        // leaves before CommitUpdates is reached, so the cache still holds every change for
        // another attempt.
        m_db->StartTransaction();
        try {
            m_query->ApplyUpdates();
            m_db->Commit();
        } catch (...) {
            m_db->Rollback();
            throw;
        }
        m_query->CommitUpdates();
    }

    // Returns the DbError message, or an empty string when the save succeeded. Exceptions of other
    // types still propagate.
    QString applyError()
    {
        try {
            save();
        } catch (const DbError &e) {
            return e.message();
        }
        return {};
    }

    UpdateSql m_upd;
    std::unique_ptr<Query> m_query;
};

} // namespace

TEST_F(CachedUpdatesTest, InsertModifyAndDeleteReachTheTableThroughTheUpdateStatements)
{
    // One change of each kind before a single save: an insert of 3, a modify of row 1 (new key 10,
    // rate cleared), and a delete of row 2.
    append(3, QStringLiteral("TERCEIRA"));
    m_query->First();
    m_query->Edit();
    m_query->FieldByName(QStringLiteral("ID")).setAsInteger(10); // the key itself changes
    m_query->FieldByName(QStringLiteral("ALIQUOTA")).Clear();
    m_query->Post();
    // After the post the field still keeps the value as read, 1, which the modify statement binds
    // as :OLD_ID.
    EXPECT_EQ(m_query->FieldByName(QStringLiteral("ID")).OldValue().toLongLong(), 1);
    EXPECT_EQ(m_query->updateStatus(), UpdateStatus::Modified);
    m_query->Next();
    m_query->Delete();
    EXPECT_TRUE(m_query->UpdatesPending());
    EXPECT_EQ(count(), 2); // nothing written yet

    save();
    EXPECT_FALSE(m_query->UpdatesPending());
    EXPECT_EQ(count(), 2);
    // ID 10 keeps a NULL rate because the modify statement has no NVL. ID 3 gets 0 from the
    // insert's NVL. Neither 1 (renamed to 10) nor 2 (deleted) remains.
    EXPECT_EQ(count(QStringLiteral("ID = 10 AND DESCRICAO = 'PRIMEIRA' AND ALIQUOTA IS NULL")), 1);
    EXPECT_EQ(count(QStringLiteral("ID = 3 AND DESCRICAO = 'TERCEIRA' AND ALIQUOTA = 0")), 1);
    EXPECT_EQ(count(QStringLiteral("ID IN (1, 2)")), 0);

    // After commit the applied values are the stored state: the next change keys on 10.
    m_query->First();
    m_query->Edit();
    m_query->FieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("DE NOVO"));
    m_query->Post();
    save();
    EXPECT_EQ(count(QStringLiteral("ID = 10 AND DESCRICAO = 'DE NOVO'")), 1);
}

TEST_F(CachedUpdatesTest, AStatementThatMissesItsRowFailsAndNothingIsHalfApplied)
{
    m_query->First();
    // The new row 7 is applied before the modify that will fail. Its absence afterwards shows that
    // the earlier write was undone together with the failing one.
    m_query->Insert(); // written first
    m_query->FieldByName(QStringLiteral("ID")).setAsInteger(7);
    m_query->FieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("NOVA"));
    m_query->Post();
    m_query->Next();
    m_query->Edit();
    m_query->FieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("ALTERADA"));
    m_query->Post();
    // With ID 1 gone, the modify's WHERE ID = :OLD_ID matches no row. The apply must treat that as
    // a failure instead of a silent success.
    exec(QStringLiteral("DELETE FROM REGRA WHERE ID = 1")); // someone else removed the row

    const QString error = applyError();
    // The message says the update failed and names which statement kind, modify, missed its row.
    EXPECT_TRUE(error.contains(QStringLiteral("Update failed"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("modify"))) << error.toStdString();
    EXPECT_EQ(count(QStringLiteral("ID = 7")), 0);
    EXPECT_TRUE(m_query->UpdatesPending());

    // Once the row is back, the same pending changes save cleanly: 7 is inserted once, row 1 gets
    // the new description, and REGRA holds 3 rows.
    exec(QStringLiteral("INSERT INTO REGRA VALUES (1, 'PRIMEIRA', 1.5)"));
    save();
    EXPECT_EQ(count(QStringLiteral("ID = 7")), 1);
    EXPECT_EQ(count(QStringLiteral("ID = 1 AND DESCRICAO = 'ALTERADA'")), 1);
    EXPECT_EQ(count(), 3);
}

TEST_F(CachedUpdatesTest, AConstraintFailureKeepsTheRowAndALaterSaveWritesItOnce)
{
    append(3, QStringLiteral("SEGUNDA")); // duplicate description
    const QString error = applyError();
    EXPECT_TRUE(error.contains(QStringLiteral("UNIQUE"), Qt::CaseInsensitive))
            << error.toStdString();
    // save's rollback has run, so no transaction is left open, and the count of 2 shows the insert
    // did not land.
    EXPECT_FALSE(m_db->InTransaction());
    EXPECT_EQ(count(), 2);
    ASSERT_TRUE(m_query->UpdatesPending());
    // The row keeps its Inserted status and its values. Correcting one field and saving again
    // sends an insert once, not a modify, as the count of 3 shows.
    EXPECT_EQ(m_query->updateStatus(), UpdateStatus::Inserted);
    EXPECT_EQ(m_query->FieldByName(QStringLiteral("DESCRICAO")).AsString(),
              QStringLiteral("SEGUNDA"));

    m_query->Edit();
    m_query->FieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("TERCEIRA"));
    m_query->Post();
    save();
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(count(QStringLiteral("ID = 3")), 1);
    save(); // nothing pending: applying again writes nothing
    EXPECT_EQ(count(), 3);
}

TEST_F(CachedUpdatesTest, ADatabaseLockedByAnotherConnectionRollsBackAndALaterSaveWritesOnce)
{
    if (kOnServer)
        GTEST_SKIP() << "a file's lock; a row lock on the server is waited for as long "
                        "(db_dialect_server)";
    append(3, QStringLiteral("TERCEIRA"));
    m_query->First();
    m_query->Edit();
    m_query->FieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("MUDOU"));
    m_query->Post();

    const QString otherName = m_name + QStringLiteral("_other");
    {
        // A second connection to the same file. BEGIN IMMEDIATE takes the file's write lock and
        // the insert keeps it held, so the save from the fixture's connection must fail with a
        // locked error.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), otherName);
        other.setDatabaseName(path());
        other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        ASSERT_TRUE(other.open());
        QSqlQuery lock(other);
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
        ASSERT_TRUE(lock.exec(QStringLiteral("INSERT INTO REGRA VALUES (50, 'OUTRA', 0)")));

        const QString error = applyError();
        EXPECT_TRUE(error.contains(QStringLiteral("locked"), Qt::CaseInsensitive))
                << error.toStdString();
        EXPECT_FALSE(m_db->InTransaction());
        EXPECT_TRUE(m_query->UpdatesPending());

        // The lock is rolled back, so row 50 never lands and the final count stays 3.
        // removeDatabase sits outside the block so that the QSqlDatabase and QSqlQuery copies are
        // destroyed first, as Qt expects before a connection is removed.
        ASSERT_TRUE(lock.exec(QStringLiteral("ROLLBACK")));
        lock.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(otherName);

    save();
    EXPECT_EQ(count(QStringLiteral("ID = 3")), 1);
    EXPECT_EQ(count(QStringLiteral("ID = 1 AND DESCRICAO = 'MUDOU'")), 1);
    EXPECT_EQ(count(), 3);
}

TEST_F(CachedUpdatesTest, CancelUpdatesRestoresTheRowsAsRead)
{
    m_query->First();
    m_query->Edit();
    m_query->FieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("X"));
    m_query->Post();
    m_query->Next();
    m_query->Delete();
    append(9, QStringLiteral("NOVA"));
    // Two visible rows: row 1 modified, row 2 deleted and hidden, row 9 appended, so 2 - 1 + 1.
    ASSERT_EQ(m_query->RecordCount(), 2);

    // Cancelling brings back the deleted row with its read values and drops the appended one. The
    // following save therefore has nothing to write.
    m_query->CancelUpdates();
    EXPECT_FALSE(m_query->UpdatesPending());
    ASSERT_EQ(m_query->RecordCount(), 2);
    m_query->First();
    EXPECT_EQ(m_query->FieldByName(QStringLiteral("DESCRICAO")).AsString(),
              QStringLiteral("PRIMEIRA"));
    m_query->Next();
    EXPECT_EQ(m_query->FieldByName(QStringLiteral("DESCRICAO")).AsString(),
              QStringLiteral("SEGUNDA"));
    save();
    EXPECT_EQ(count(), 2);
}

TEST_F(CachedUpdatesTest, ApplyingWithoutACallersTransactionCommitsAndClearsTheCache)
{
    append(3, QStringLiteral("TERCEIRA"));
    // Without a transaction started by the caller, ApplyUpdates commits on its own and clears the
    // cache itself, unlike save, which calls CommitUpdates afterwards.
    m_query->ApplyUpdates();
    EXPECT_FALSE(m_db->InTransaction());
    EXPECT_FALSE(m_query->UpdatesPending());
    EXPECT_EQ(count(), 3);

    append(4, QStringLiteral("PRIMEIRA")); // duplicate: its own transaction rolls back
    EXPECT_THROW(m_query->ApplyUpdates(), DbError);
    EXPECT_FALSE(m_db->InTransaction());
    EXPECT_TRUE(m_query->UpdatesPending());
    EXPECT_EQ(count(), 3);
}

// A statement of only comments would write nothing while the save looked
// successful: the row would be lost without a word.
TEST_F(CachedUpdatesTest, CommentOnlyOrEmptyStatementsAreRefusedAndTheRowStaysPending)
{
    // A block comment, line and block comments together, and an empty string. Each must be refused
    // before anything reaches the table.
    for (const QString &statement : {QStringLiteral("/* inserido para permitir excluir */"),
                                     QStringLiteral("-- nada\n/* nada */"),
                                     QString()}) {
        SCOPED_TRACE(statement.toStdString());
        UpdateSql memoryOnly;
        memoryOnly.DeleteSQL() = QStringList{statement};
        // memoryOnly is local to one iteration, so m_upd is put back at the end of the loop body,
        // before memoryOnly is destroyed.
        m_query->setUpdateObject(&memoryOnly);
        m_query->First();
        m_query->Delete();
        const QString error = applyError();
        EXPECT_TRUE(error.contains(QStringLiteral("delete statement is empty")))
                << error.toStdString();
        EXPECT_EQ(count(), 2);
        EXPECT_TRUE(m_query->UpdatesPending());
        // Restores the deleted row, so every iteration starts from the same two rows.
        m_query->CancelUpdates();
        m_query->setUpdateObject(&m_upd);
    }
}

TEST_F(CachedUpdatesTest, WithoutCachedUpdatesEachPostIsWrittenAtOnce)
{
    m_query->Close();
    m_query->setCachedUpdates(false);
    m_query->Open();
    append(3, QStringLiteral("TERCEIRA"));
    EXPECT_EQ(count(QStringLiteral("ID = 3")), 1);
    EXPECT_FALSE(m_query->UpdatesPending());

    m_query->Append();
    m_query->FieldByName(QStringLiteral("ID")).setAsInteger(4);
    m_query->FieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("TERCEIRA"));
    // With caching off, the duplicate description fails at Post itself rather than at a later
    // apply.
    EXPECT_THROW(m_query->Post(), DbError);
    EXPECT_EQ(m_query->state(), DataSet::State::Insert) << "a refused row stays in editing";
    m_query->Cancel();
    m_query->First();
    // The delete is also written at once: row 1 is gone from the table without any save.
    m_query->Delete();
    EXPECT_EQ(count(QStringLiteral("ID = 1")), 0);
}
