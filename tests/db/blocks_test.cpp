// Statements the module runs itself: a block is one unit, as one call on
// the server; several statements stacked outside a block are refused.
#include "dbfixture.h"

#include "db/dberror.h"

#include <QRegularExpression>

using namespace korva::db;

namespace {

// Each test gets an empty PASSO table whose NOME is NOT NULL and whose ID is the key. A NULL name
// or a repeated ID is how the cases make a step inside a block fail.
class BlockTest : public DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        exec(QStringLiteral(
                "CREATE TABLE PASSO (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(20) NOT NULL)"));
    }

    // The database's message, empty when the statement ran.
    QString run(const QString &sql)
    {
        // Turns a DbError into its message, so a case can read both "did it fail" and "why" from
        // one value. An empty result means ExecSQL returned normally. Other exception types are
        // not caught and end the test.
        try {
            query({sql})->ExecSQL();
        } catch (const DbError &error) {
            return error.message();
        }
        return {};
    }

    // Reads through m_host with a plain QSqlQuery rather than the module's Query, so it reports
    // what the table really holds, in ID order. After the first case this is {"um", "dois"}.
    QStringList names() const
    {
        QStringList found;
        QSqlQuery q(m_host);
        q.exec(QStringLiteral("SELECT NOME FROM PASSO ORDER BY ID"));
        while (q.next())
            found << q.value(0).toString();
        return found;
    }

    // The file's own check; on the server, the table's key index against
    // its rows.
    QString integrity()
    {
        if (!kOnServer)
            return scalar(QStringLiteral("PRAGMA integrity_check")).toString();
        exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS amcheck"));
        return scalar(QStringLiteral("SELECT 'ok' FROM (SELECT bt_index_check('passo_pkey', "
                                     "true)) c"))
                .toString();
    }
};

// One row of the table-driven test: the SQL sent, whether it must fail, a pattern the error must
// contain, and the names PASSO must hold afterwards.
struct BlockCase
{
    const char *name;
    const char *sql;
    bool fails;
    const char *message; // part of the error, when it fails, as a pattern: any letter case
    QStringList stored;
};

} // namespace

TEST_F(BlockTest, BlocksRunAsOneUnitAndStackedStatementsAreRefused)
{
    // In a failing block case the expected table is empty: the step that ran before the fault is
    // undone along with the failing one. In the pattern "NOT.NULL", the dot matches any single
    // character, so both the spaced and the underscored spelling are accepted.
    const BlockCase cases[] = {
            {"a trailing comment never swallows the next step",
             "BEGIN insert into passo values (1, 'um') -- primeiro\n; insert into passo values (2, "
             "'dois') -- segundo\nEND;",
             false,
             "",
             {QStringLiteral("um"), QStringLiteral("dois")}},
            {"a comment closing the last step before END",
             "BEGIN\n  insert into passo values (1, 'um');\n  insert into passo values (2, 'dois') "
             "-- fim\nEND;",
             false,
             "",
             {QStringLiteral("um"), QStringLiteral("dois")}},
            {"a fault in step 2 undoes step 1",
             "BEGIN insert into passo values (1, 'um'); insert into passo values (2, NULL); END;",
             true,
             "NOT.NULL",
             {}},
            {"a fault in a nested block undoes the outer steps",
             "BEGIN insert into passo values (1, 'um'); BEGIN insert into passo values (1, 'de "
             "novo'); END; END;",
             true,
             "UNIQUE",
             {}},
            {"two statements stacked outside a block",
             "insert into passo values (1, 'um'); insert into passo values (2, 'dois')",
             true,
             "Several statements",
             {}},
            {"a second statement hidden after an empty one",
             "insert into passo values (1, 'um');; delete from passo",
             true,
             "Several statements",
             {}},
            {"one statement with its closing semicolon and a comment",
             "insert into passo values (1, 'um'); -- só um",
             false,
             "",
             {QStringLiteral("um")}},
    };
    for (const BlockCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The table is emptied before every case, so the stored names are compared per case and
        // never accumulate across cases.
        exec(QStringLiteral("DELETE FROM PASSO"));
        const QString error = run(QString::fromUtf8(c.sql));
        // A non-empty message is the only failure signal run gives. The message is streamed so a
        // mismatch shows what the database said.
        EXPECT_EQ(!error.isEmpty(), c.fails) << error.toStdString();
        EXPECT_TRUE(error.contains(QRegularExpression(QLatin1String(c.message),
                                                      QRegularExpression::CaseInsensitiveOption)))
                << error.toStdString();
        EXPECT_EQ(names(), c.stored);
        // Whether the block ran or failed, no transaction may remain open after it.
        EXPECT_FALSE(m_db->InTransaction());
        // Checked after every case, so a failed block that left the key index out of step with the
        // rows shows up here.
        EXPECT_EQ(integrity(), QStringLiteral("ok"));
    }
}

TEST_F(BlockTest, AFailingBlockInsideATransactionUndoesOnlyItself)
{
    m_db->StartTransaction();
    query({QStringLiteral("insert into passo values (1, 'antes')")})->ExecSQL();
    EXPECT_TRUE(run(QStringLiteral("BEGIN insert into passo values (2, 'dois'); "
                                   "insert into passo values (3, NULL); END;"))
                        .contains(QRegularExpression(QStringLiteral("NOT.NULL"),
                                                     QRegularExpression::CaseInsensitiveOption)));
    // ASSERT rather than EXPECT, because the Commit and the final row check below only make sense
    // while the caller's transaction is still open.
    ASSERT_TRUE(m_db->InTransaction()) << "the caller's transaction is the caller's to end";
    EXPECT_TRUE(run(QStringLiteral("BEGIN insert into passo values (4, 'quatro'); END;")).isEmpty());
    m_db->Commit();
    // "antes" from before the failed block and "quatro" from the later block. Rows 2 and 3 of the
    // failed block are both gone.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("antes"), QStringLiteral("quatro")}));
}
