/*
 * Tests Database: finding a database by alias regardless of case, a connection adopted from the
 * host versus one opened from the Database's own parameters, and transactions. The fixture's m_db
 * wraps the host connection m_host. Closing or destroying m_db must leave m_host open. A Database
 * built from parameters connects on the first query that names its alias and runs AfterConnect
 * once for that connection.
 */
#include "dbfixture.h"

#include "db/dberror.h"
#include "db/memtable.h"

using namespace korva::db;

namespace {

using DatabaseTest = DbFixture;

} // namespace

TEST_F(DatabaseTest, AliasLookupIgnoresCase)
{
    // These spellings of the fixture's alias differ only in case. For an unknown alias,
    // findByAlias returns null while byAlias throws.
    EXPECT_EQ(Database::findByAlias(QStringLiteral("DATA_BASE")), m_db.get());
    EXPECT_EQ(&Database::byAlias(QStringLiteral("data_Base")), m_db.get());
    EXPECT_EQ(Database::findByAlias(QStringLiteral("Outra")), nullptr);
    EXPECT_THROW(Database::byAlias(QStringLiteral("Outra")), DbError);

    auto q = query({QStringLiteral("SELECT 1 UM FROM DUAL")});
    // A query that names an unknown alias fails when it is opened.
    q->setDatabaseName(QStringLiteral("Outra"));
    EXPECT_THROW(q->Open(), DbError);
}

TEST_F(DatabaseTest, AnAdoptedConnectionStaysOpenForTheHost)
{
    exec(QStringLiteral("CREATE TABLE T (N INTEGER)"));
    auto q = query({QStringLiteral("SELECT * FROM T")});
    q->Open();
    // Opening registers the query with m_db, which is how closing the database reaches it.
    ASSERT_EQ(m_db->DataSets().size(), 1);
    EXPECT_TRUE(m_db->isAdopted());

    m_db->Close();
    EXPECT_FALSE(q->Active()) << "closing the database closes its datasets";
    EXPECT_FALSE(m_db->Connected());
    EXPECT_TRUE(m_host.isOpen());
    exec(QStringLiteral("INSERT INTO T VALUES (1)"));

    // m_host is adopted again, then the query and the database are destroyed. The host must stay
    // open, and the row inserted while m_db was closed must still be readable.
    m_db->adopt(&m_host);
    q.reset();
    m_db.reset();
    EXPECT_TRUE(m_host.isOpen());
    EXPECT_EQ(count(QStringLiteral("1 = 1"), QStringLiteral("T")), 1);

    // A default-constructed QSqlDatabase is not open. Adopting it, or adopting null, is refused.
    QSqlDatabase closed;
    Database other;
    EXPECT_THROW(other.adopt(&closed), DbError);
    EXPECT_THROW(other.adopt(nullptr), DbError);
}

TEST_F(DatabaseTest, OwnConnectionOpensFromParametersWhenAQueryNeedsItAndRunsAfterConnect)
{
    if (kOnServer)
        GTEST_SKIP() << "the parameters name a database file";
    exec(QStringLiteral("CREATE TABLE T (N INTEGER)"));
    exec(QStringLiteral("INSERT INTO T VALUES (41)"));
    Database own;
    own.setAliasName(QStringLiteral("Propria"));
    own.setParams({QStringLiteral("DRIVER=QSQLITE"),
                   QStringLiteral("DATABASE NAME=") + path(),
                   QStringLiteral("DEFAULT COMPANY=1")});
    // Parameter names are matched without regard to case.
    EXPECT_EQ(own.paramValue(QStringLiteral("default company")), QStringLiteral("1"));
    int connects = 0;
    // AfterConnect runs on the freshly opened connection before the query's own SELECT. Its UPDATE
    // turns 41 into 42, and connects counts its calls.
    own.AfterConnect = [&connects](Database &db) {
        ++connects;
        Query step;
        step.setDatabase(&db);
        step.SQL() = QStringList{QStringLiteral("UPDATE T SET N = N + 1")};
        step.ExecSQL();
    };
    EXPECT_FALSE(own.Connected());

    Query q;
    q.setDatabaseName(QStringLiteral("PROPRIA"));
    q.SQL() = QStringList{QStringLiteral("SELECT N FROM T")};
    // The alias is given in capitals. Opening the query is what connects own, on demand.
    q.Open();
    EXPECT_TRUE(own.Connected());
    EXPECT_FALSE(own.isAdopted());
    EXPECT_EQ(connects, 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("N")).AsInteger(), 42);
    q.Close();
    // Reopening reuses the open connection, so AfterConnect does not run again and N is not
    // incremented a second time.
    q.Open();
    EXPECT_EQ(connects, 1);

    // Three parameter sets that must each fail to open: an unknown driver, no database name, and a
    // file inside a directory that does not exist.
    for (const QStringList &params :
         {QStringList{QStringLiteral("DRIVER=QNOSUCHDRIVER"), QStringLiteral("DATABASE NAME=x")},
          QStringList{QStringLiteral("DRIVER=QSQLITE")},
          QStringList{QStringLiteral("DATABASE NAME=")
                      + m_dir.filePath(QStringLiteral("no/such/dir.db"))}}) {
        Database broken;
        broken.setParams(params);
        EXPECT_THROW(broken.Open(), DbError) << params.join(u' ').toStdString();
        EXPECT_FALSE(broken.Connected());
    }
}

TEST_F(DatabaseTest, TransactionsCommitRollBackAndRefuseNesting)
{
    exec(QStringLiteral("CREATE TABLE T (N INTEGER)"));
    auto insert = query({QStringLiteral("INSERT INTO T VALUES (:N)")});
    insert->ParamByName(QStringLiteral("N")).setAsInteger(1);

    m_db->StartTransaction();
    EXPECT_TRUE(m_db->InTransaction());
    // A second StartTransaction while one is open throws instead of nesting.
    EXPECT_THROW(m_db->StartTransaction(), DbError);
    insert->ExecSQL();
    m_db->Rollback();
    EXPECT_FALSE(m_db->InTransaction());
    EXPECT_EQ(count(QStringLiteral("1 = 1"), QStringLiteral("T")), 0);

    m_db->StartTransaction();
    insert->ExecSQL();
    m_db->Commit();
    EXPECT_EQ(count(QStringLiteral("1 = 1"), QStringLiteral("T")), 1);
}
