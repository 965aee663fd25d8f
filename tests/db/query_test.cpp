/*
 * Drives korva::db::Query through DbFixture against an ITEM table of three rows. It covers field
 * types taken from declared column types, including through sub-selects, and display formats set
 * in AfterOpen. It also covers named and positional parameters, errors carrying the driver's
 * message, reopening after the SQL is edited, ExecSQL row counts, refused edits, and rows staying
 * separate across many storage blocks. Every Query comes from the fixture's query(), which sets
 * its database name and SQL lines.
 */
#include "dbfixture.h"

#include "db/dberror.h"

using namespace korva::db;

namespace {

class QueryTest : public DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        // The columns use VARCHAR2, NUMBER, DATE and CLOB types, written in the embedded file's
        // forms. The fixture's exec rewrites them when the tests run on the server.
        exec(QStringLiteral("CREATE TABLE ITEM (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40), "
                            "ALIQUOTA NUMBER(15,2), CRIADO DATE, FOTO BLOB, OBS CLOB)"));
        // Dates are stored as text literals, and x'00ff' is a two-byte blob that AsBytes must
        // return unchanged.
        exec(QStringLiteral("INSERT INTO ITEM VALUES (1, 'Frete', 12.5, '2024-01-05 00:00:00', "
                            "x'00ff', 'texto')"));
        // The doubled quote stores O'Brien, which the parameter test later looks up by value.
        exec(QStringLiteral("INSERT INTO ITEM VALUES (2, 'O''Brien', 1234.5, '2024-02-29 "
                            "13:45:00', NULL, NULL)"));
        // Row 3 holds nulls, so the last-row checks see a null ALIQUOTA and the display test sees
        // empty text.
        exec(QStringLiteral("INSERT INTO ITEM VALUES (3, 'Seguro', NULL, NULL, NULL, NULL)"));
    }
};

// Pairs a column name with the FieldType a Query must report for it.
struct TypeCase
{
    const char *field;
    FieldType type;
};

} // namespace

TEST_F(QueryTest, FieldsAreTypedByTheDeclaredColumnThroughSubSelects)
{
    // Three forms of the same rows. The first is a plain select. The second is a sub-select with a
    // marker comment, placeholder clause comments and three derived columns. The third is an
    // aliased sub-select listing each column. Every form must type the base columns the way the
    // table declares them.
    const QStringList statements[] = {
            {QStringLiteral("SELECT * FROM ITEM ORDER BY ID")},
            {QStringLiteral("SELECT /*PRG# 9105*/ * FROM"),
             QStringLiteral("(SELECT I.*, I.ID * 2 DOBRO, 'x' LITERAL, I.ALIQUOTA / 2 METADE FROM "
                            "ITEM I ORDER BY I.ID)"),
             QStringLiteral("/* Clausula WHERE */"),
             QStringLiteral("/* Clausula ORDER BY */"),
             QStringLiteral("ORDER BY \"ID\"")},
            {QStringLiteral("SELECT X.* FROM (SELECT ID, NOME, ALIQUOTA, CRIADO, FOTO, OBS FROM "
                            "ITEM) X ORDER BY X.ID")},
    };
    // Expected types for each ITEM column.
    const TypeCase cases[] = {{"ID", FieldType::Integer},
                              {"NOME", FieldType::String},
                              {"ALIQUOTA", FieldType::Float},
                              {"CRIADO", FieldType::DateTime},
                              {"FOTO", FieldType::Blob},
                              // The server's form of a CLOB is a TEXT.
                              {"OBS", kOnServer ? FieldType::String : FieldType::Blob}};
    for (const QStringList &sql : statements) {
        SCOPED_TRACE(sql.join(u' ').toStdString());
        auto q = query(sql);
        q->Open();
        // All three rows are available after Open, so RecordCount is 3.
        ASSERT_EQ(q->RecordCount(), 3);
        for (const TypeCase &c : cases) {
            SCOPED_TRACE(c.field);
            EXPECT_EQ(q->FieldByName(QLatin1String(c.field)).DataType(), c.type);
        }
        // The size comes from VARCHAR2(40).
        EXPECT_EQ(q->FieldByName(QStringLiteral("NOME")).Size(), 40);
        EXPECT_EQ(q->FieldByName(QStringLiteral("ALIQUOTA")).AsFloat(), 12.5);
        EXPECT_EQ(q->FieldByName(QStringLiteral("CRIADO")).AsDateTime(),
                  QDateTime(QDate(2024, 1, 5), QTime(0, 0)));
        EXPECT_EQ(q->FieldByName(QStringLiteral("FOTO")).AsBytes(), QByteArray("\x00\xff", 2));
        q->Next();
        EXPECT_EQ(q->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("O'Brien"));
        // Row 3's ALIQUOTA is null, and AsFloat of a null field is expected to give 0.
        q->Last();
        EXPECT_TRUE(q->FieldByName(QStringLiteral("ALIQUOTA")).IsNull());
        EXPECT_EQ(q->FieldByName(QStringLiteral("ALIQUOTA")).AsFloat(), 0.0);
    }

    // Columns computed in the sub-select get types too. An integer times 2 stays Integer, a quoted
    // literal is String, and NUMBER(15,2) divided by 2 is Float.
    auto q = query(statements[1]);
    q->Open();
    EXPECT_EQ(q->FieldByName(QStringLiteral("DOBRO")).DataType(), FieldType::Integer);
    EXPECT_EQ(q->FieldByName(QStringLiteral("LITERAL")).DataType(), FieldType::String);
    EXPECT_EQ(q->FieldByName(QStringLiteral("METADE")).DataType(), FieldType::Float);
}

TEST_F(QueryTest, DisplayFormatsShowRatesAndDatesTheBrazilianWay)
{
    auto q = query({QStringLiteral("SELECT * FROM ITEM ORDER BY ID")});
    // AfterOpen receives the dataset, so the formats are set on its fields by name.
    q->AfterOpen = [](DataSet &ds) {
        ds.FieldByName(QStringLiteral("ALIQUOTA")).setDisplayFormat(QStringLiteral(",0.00,%"));
        ds.FieldByName(QStringLiteral("CRIADO")).setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    };
    q->Open();
    // These Field references are kept across Next, so each DisplayText reads the current record.
    Field &rate = q->FieldByName(QStringLiteral("ALIQUOTA"));
    Field &date = q->FieldByName(QStringLiteral("CRIADO"));
    EXPECT_EQ(rate.DisplayText(), QStringLiteral("12,50%"));
    EXPECT_EQ(date.DisplayText(), QStringLiteral("05/01/2024"));
    // AsString ignores the display format and gives the plain value with a comma decimal, 12,5.
    EXPECT_EQ(rate.AsString(), QStringLiteral("12,5"));
    q->Next();
    EXPECT_EQ(rate.DisplayText(), QStringLiteral("1.234,50%"));
    EXPECT_EQ(date.DisplayText(), QStringLiteral("29/02/2024"));
    // AsString of a date gives day/month/year plus time, unlike the date-only display format.
    EXPECT_EQ(date.AsString(), QStringLiteral("29/02/2024 13:45:00"));
    q->Next();
    // Both fields are null on row 3, and a null field displays as empty text.
    EXPECT_EQ(rate.DisplayText(), QString());
    EXPECT_EQ(date.DisplayText(), QString());
}

TEST_F(QueryTest, ParametersAreBoundAsTheCallerSaysAndQuotesStayValues)
{
    auto q = query({QStringLiteral("SELECT ID FROM ITEM WHERE NOME = :nome")});
    // Parameter names match regardless of case. :nome is set here as NOME and later as nome.
    q->ParamByName(QStringLiteral("NOME")).setAsString(QStringLiteral("O'Brien"));
    q->Open();
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName(QStringLiteral("ID")).AsInteger(), 2);

    q->Close();
    // The value is bound rather than pasted into the SQL, so its quotes cannot widen the WHERE
    // clause and no row matches.
    q->ParamByName(QStringLiteral("nome")).setAsString(QStringLiteral("x' OR '1'='1"));
    q->Open();
    EXPECT_EQ(q->RecordCount(), 0);

    // :1 and :2 are parameters named by number. ':3' inside quotes is a literal, which is why
    // ParamCount is 2.
    auto positional = query({QStringLiteral("SELECT NOME FROM ITEM WHERE ID = :1"),
                             QStringLiteral("AND ALIQUOTA > :2 AND ':3' <> ''")});
    ASSERT_EQ(positional->ParamCount(), 2);
    // ParamAt(0) is :1 and ParamByName("2") is :2. The string "1" is expected to match ID 1, and
    // 12.5 > 12.25 keeps row 1.
    positional->ParamAt(0).setAsString(QStringLiteral("1"));
    positional->ParamByName(QStringLiteral("2")).setAsFloat(12.25);
    positional->Open();
    ASSERT_EQ(positional->RecordCount(), 1);
    EXPECT_EQ(positional->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Frete"));

    positional->Close();
    // Only :2 changes, to 12.75, and that excludes row 1. So :1 keeps its earlier value across
    // Close and Open.
    positional->ParamAt(1).setAsFloat(12.75);
    positional->Open();
    EXPECT_EQ(positional->RecordCount(), 0);
}

TEST_F(QueryTest, MissingParametersAndBadStatementsRaiseTheDriversMessage)
{
    // Opening with :ID never set must throw a DbError whose message names the parameter, and the
    // query must stay inactive.
    auto q = query({QStringLiteral("SELECT ID FROM ITEM WHERE ID = :ID")});
    try {
        q->Open();
        FAIL() << "opened without a value for :ID";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ID"))) << e.what();
    }
    EXPECT_FALSE(q->Active());
    // Asking for a parameter the SQL does not contain also throws.
    EXPECT_THROW(q->ParamByName(QStringLiteral("OUTRO")), DbError);

    // An unknown column must throw with a message that names the column, in any letter case.
    auto bad = query({QStringLiteral("SELECT NADA FROM ITEM")});
    try {
        bad->Open();
        FAIL() << "opened a bad statement";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NADA"), Qt::CaseInsensitive)) << e.what();
    }
    EXPECT_FALSE(bad->Active());
}

TEST_F(QueryTest, EditedStatementIsReadAgainAndKeepsParameterValues)
{
    // The ORDER BY is kept on a line of its own, so it can be replaced without touching the rest
    // of the SQL.
    auto q = query({QStringLiteral("SELECT * FROM (SELECT * FROM ITEM WHERE ID >= :minimo)"),
                    QStringLiteral("/* Clausula WHERE */"),
                    QStringLiteral("/* Clausula ORDER BY */"),
                    QStringLiteral("ORDER BY \"ID\"")});
    q->ParamByName(QStringLiteral("minimo")).setAsInteger(2);
    q->Open();
    EXPECT_EQ(q->FieldByName(QStringLiteral("ID")).AsInteger(), 2);
    // The ID field's address is saved to check that the field object survives the reopen.
    Field *kept = &q->FieldByName(QStringLiteral("ID"));

    // Open is called again without Close after editing the last SQL line, and it must run the
    // edited SQL. The order becomes descending, so the first row is ID 3, and :minimo keeps 2,
    // leaving two rows.
    q->SQL().last() = QStringLiteral("ORDER BY \"ID\" DESC");
    q->Open();
    EXPECT_EQ(q->RecordCount(), 2);
    EXPECT_EQ(q->FieldByName(QStringLiteral("ID")).AsInteger(), 3);
    // The same Field object is reused, so pointers held by callers stay valid after the reopen.
    EXPECT_EQ(&q->FieldByName(QStringLiteral("ID")), kept);
}

TEST_F(QueryTest, ExecSqlReportsRowsAffectedAndAReadOnlyQueryRefusesEdits)
{
    // ID <= 2 matches rows 1 and 2, so RowsAffected is 2, confirmed by counting in the table
    // directly.
    auto update = query({QStringLiteral("UPDATE ITEM SET ALIQUOTA = :ALIQUOTA WHERE ID <= :ID")});
    update->ParamByName(QStringLiteral("ALIQUOTA")).setAsFloat(7.0);
    update->ParamByName(QStringLiteral("ID")).setAsInteger(2);
    update->ExecSQL();
    EXPECT_EQ(update->RowsAffected(), 2);
    EXPECT_EQ(count(QStringLiteral("ALIQUOTA = 7"), QStringLiteral("ITEM")), 2);

    auto q = query({QStringLiteral("SELECT * FROM ITEM")});
    q->Open();
    // This Query refuses Edit and Delete. Both throw, the state stays Browse, and all three rows
    // stay in place.
    EXPECT_THROW(q->Edit(), DbError);
    EXPECT_THROW(q->Delete(), DbError);
    EXPECT_EQ(q->state(), DataSet::State::Browse);
    EXPECT_EQ(q->RecordCount(), 3);
}

TEST_F(QueryTest, RowsReadIntoTheBlocksOfClosedQueriesAreTheirOwn)
{
    // Enough rows for many storage blocks; every row tells its number.
    exec(QStringLiteral("CREATE TABLE LINHA (N INTEGER, TEXTO VARCHAR2(80))"));
    // Inserts 20000 generated rows. Each TEXTO starts with 'linha ' and N as eight digits, made by
    // dropping the first digit of 100000000 + N. For example, N = 7 gives 100000007 and then
    // 00000007.
    exec(QStringLiteral(
            "WITH RECURSIVE S(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM S WHERE I < 20000) "
            "INSERT INTO LINHA SELECT I, 'linha ' || SUBSTR(CAST(100000000 + I AS VARCHAR(9)), 2) "
            "|| ' ' || (I * 7919 % 100003) || ' 0123456789ABCDEF0123456789ABCDEF0123456789' "
            "FROM S"));
    // Checks the row count, then walks from First to Eof checking that N rises by one and that the
    // text matches each N.
    const auto expectRows = [](korva::db::Query &q, int first, int last) {
        ASSERT_EQ(q.RecordCount(), last - first + 1);
        int n = first;
        for (q.First(); !q.Eof(); q.Next(), ++n) {
            ASSERT_EQ(q.FieldByName(QStringLiteral("N")).AsInteger(), n);
            ASSERT_TRUE(
                    q.FieldByName(QStringLiteral("TEXTO"))
                            .AsString()
                            .startsWith(
                                    QStringLiteral("linha %1 ").arg(n, 8, 10, QLatin1Char('0'))));
        }
    };
    // Opens a query over N from first to last and returns it already open.
    const auto range = [this](int first, int last) {
        auto q = query(
                {QStringLiteral("SELECT N, TEXTO FROM LINHA WHERE N BETWEEN %1 AND %2 ORDER BY N")
                         .arg(first)
                         .arg(last)});
        q->Open();
        return q;
    };

    // kept stays open throughout. closed is closed and destroyed is freed at the end of the block.
    // Then reread and small open, and all three surviving queries must still see exactly their own
    // rows.
    auto kept = range(1, 20000);
    {
        auto closed = range(1, 20000);
        closed->Close();
        auto destroyed = range(1, 10000);
    }
    auto reread = range(5001, 20000);
    auto small = range(7, 9);
    expectRows(*reread, 5001, 20000);
    expectRows(*small, 7, 9);
    expectRows(*kept, 1, 20000);
}
