/*
 * Exercises PreparedStatement on the fixture's host connection. It covers the named parameters
 * read from the SQL, the row count each exec returns, and that a failing exec throws DbError but
 * leaves the statement usable. It also covers which SQL texts the constructor refuses. Table setup
 * and reading back go through DbFixture's exec and scalar and a plain QSqlQuery.
 */
#include "db/dberror.h"
#include "db/statementrunner.h"
#include "dbfixture.h"

using korva::db::DbError;
using korva::db::PreparedStatement;

namespace {

using PreparedStatementTest = DbFixture;

TEST_F(PreparedStatementTest, RunsOnceForEachRowAndStaysUsableAfterAFailure)
{
    exec("CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME TEXT NOT NULL, RATE DOUBLE PRECISION)");
    PreparedStatement insert(m_host, "INSERT INTO T (ID, NAME, RATE) VALUES (:ID, :NAME, :RATE)");
    EXPECT_EQ(insert.parameterNames(), (QStringList{"ID", "NAME", "RATE"}));
    // exec returns the number of rows it affected, here 1.
    EXPECT_EQ(insert.exec({1, "um", 7.6}), 1);
    // A refused row leaves nothing bound behind for the next one.
    EXPECT_THROW(insert.exec({2, QVariant(), 1.0}), DbError);
    // A repeated primary key 1 must throw as well.
    EXPECT_THROW(insert.exec({1, "de novo", 1.0}), DbError);
    // Only two values are passed, and RATE must end up null. This shows that missing trailing
    // values bind as null and that nothing from the two refused rows carries over.
    EXPECT_EQ(insert.exec({3, "três"}), 1);
    QStringList stored;
    QSqlQuery read(m_host);
    ASSERT_TRUE(read.exec("SELECT ID, NAME, RATE FROM T ORDER BY ID"));
    while (read.next())
        stored << QStringLiteral("%1=%2/%3")
                          .arg(read.value(0).toString(),
                               read.value(1).toString(),
                               read.value(2).isNull() ? QStringLiteral("null")
                                                      : read.value(2).toString());
    EXPECT_EQ(stored.join(u' '), "1=um/7.6 3=três/null");

    // A name used twice is one parameter.
    PreparedStatement update(m_host, "UPDATE T SET RATE = :R WHERE RATE IS NULL OR RATE < :R");
    EXPECT_EQ(update.parameterNames(), QStringList{"R"});
    // Row 1 (7.6 < 8) and row 3 (null rate) both match, so two rows change.
    EXPECT_EQ(update.exec({8.0}), 2);
}

TEST_F(PreparedStatementTest, RefusesWhatIsNotExactlyOneStatement)
{
    exec("CREATE TABLE T (ID INTEGER)");
    // Each case must make the constructor throw: two statements, empty text, a comment alone, a
    // positional ? placeholder, and an unknown table.
    for (const char *sql : {"INSERT INTO T VALUES (1); DELETE FROM T",
                            "",
                            "-- nothing",
                            "INSERT INTO T VALUES (?)",
                            "INSERT INTO NOWHERE VALUES (1)"}) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(PreparedStatement(m_host, QString::fromUtf8(sql)), DbError);
    }
    // The INSERT in the first case must not have run.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T").toInt(), 0);
}

} // namespace
