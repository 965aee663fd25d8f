// Nothing inside a literal or a quoted identifier is ever rewritten.
#include "hostdatabasefixture.h"

#include "db/dialect/sqldialect.h"

#include <QSqlQuery>

using korva::db::SqlDialect;

namespace {

// Texts that would be rewritten anywhere outside a literal.
const QStringList trickyTexts = {
        QStringLiteral("it's"),
        QStringLiteral("-- not a comment"),
        QStringLiteral("/* not a comment */"),
        QStringLiteral(":x and :1 are no parameters"),
        QStringLiteral("KORVA_FIS.CTE_REGRA"),
        QStringLiteral("korva.pkg_korva.get_NO_INSERT"),
        QStringLiteral("KORVA_FIS.SQ_CTE_REGRA.NEXTVAL"),
        QStringLiteral("SYSDATE FROM DUAL"),
        QStringLiteral("BEGIN DELETE x; END;"),
        QStringLiteral("NVL(a, b) DECODE upper"),
        QStringLiteral("*BDE*%"),
        QStringLiteral("SET ROLE KORVA_USER IDENTIFIED BY X"),
};

// Copies the text and doubles every single quote inside it before wrapping it in quotes, so "it's"
// becomes 'it''s' and the engine reads back exactly the original characters.
QString literal(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''"))
           + QLatin1Char('\'');
}

} // namespace

TEST_F(HostDatabaseTest, LiteralsComeBackUnchanged)
{
    // Each tricky text goes through two routes: a bare column of a select from DUAL, and the
    // argument of a routine call. The literal must come through untouched both in plain select
    // translation and in routine rewriting.
    for (const QString &text : trickyTexts) {
        SCOPED_TRACE(text.toStdString());
        // If the dialect touched anything between the quotes, such as a comment marker, a
        // parameter sign or a mapped schema name, the value read back would differ from the text.
        EXPECT_EQ(value(QStringLiteral("SELECT %1 V FROM DUAL").arg(literal(text))).toString(),
                  text);
        // The error-message routine gets the text as its argument. None of these texts is a
        // message it turns into a sentence, so it must hand each one back as it came.
        EXPECT_EQ(value(QStringLiteral("select korva.pkg_erro.mensagem_erro(%1) mensagem from dual")
                                .arg(literal(text)))
                          .toString(),
                  text);
    }
}

TEST_F(HostDatabaseTest, LiteralsInsideBlocksAndWritesAreStoredUnchanged)
{
    for (const QString &text : trickyTexts) {
        SCOPED_TRACE(text.toStdString());
        // The DELETE runs first in the same block, so each round leaves exactly one session row.
        // The aliased column k.name and the unaliased columns check that the alias is handled
        // without reaching into the values.
        run(QStringLiteral("BEGIN DELETE korva.korva_session; "
                           "insert into korva.korva_session k (k.name, c_value, n_value) values "
                           "(%1, %1, 1); END;")
                    .arg(literal(text)));
        // Each row holds its values in select order: name first, then c_value.
        const auto row = run(QStringLiteral("select name, c_value from korva.korva_session")).rows;
        // Exactly one row shows that the DELETE inside the block ran before the INSERT and that no
        // row from an earlier round survived.
        ASSERT_EQ(row.size(), 1);
        EXPECT_EQ(row.first().at(0).toString(), text);
        EXPECT_EQ(row.first().at(1).toString(), text);
    }
}

TEST_F(HostDatabaseTest, QuotedIdentifiersAreNeverMapped)
{
    // A quoted schema name is a name of its own, not the host's table.
    EXPECT_THAT(failure(QStringLiteral("select * from \"KORVA_FIS.CTE_REGRA\"")).toStdString(),
                ::testing::HasSubstr("KORVA_FIS.CTE_REGRA"));
    // The quoted alias "x" must stay as written both where it is defined and where it is used.
    // Otherwise the outer select would not find the column and would not return 'a'.
    EXPECT_EQ(value(QStringLiteral("select \"x\" from (select 'a' \"x\" from dual)")).toString(),
              QStringLiteral("a"));
}

TEST_F(HostDatabaseTest, CommentsAndMarkersSurvive)
{
    // One statement combines a numbered marker comment, a line comment that holds a
    // schema-qualified name, block comments on their own lines, and a quoted ORDER BY column.
    const QString sql = QStringLiteral(
            "SELECT /*PRG# 9105*/ * FROM (select descricao from korva_fis.cte_regra) -- "
            "korva_fis.x\n"
            "/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY \"DESCRICAO\"");
    // The translation is checked on its own first, so a failure shows that a comment was changed
    // even before anything runs.
    const QString translated = SqlDialect::translate(sql, connection());
    EXPECT_TRUE(translated.contains(QStringLiteral("/*PRG# 9105*/")));
    // The newline is part of the check: the line comment must still end where it did, or the lines
    // after it would fall inside the comment.
    EXPECT_TRUE(translated.contains(QStringLiteral("-- korva_fis.x\n")));
    EXPECT_TRUE(translated.contains(QStringLiteral("/* Clausula WHERE */")));
    // Running the statement proves its translation is still valid SQL and that the first row in
    // DESCRICAO order comes back.
    EXPECT_EQ(run(sql).rows.first().first().toString(),
              QStringLiteral("CARGA FRACIONADA COM REDUCAO DE BASE"));
}

// SQLite also quotes names with `x` and [x]; an unquoted name changes case
// only in its letters a to z, as SQLite compares names.
TEST_F(HostDatabaseTest, BacktickAndBracketNamesStayAsWrittenAndAccentedNamesKeepTheirLetters)
{
    // This raw query skips the dialect, so the table is created with its accented column names
    // exactly as written.
    QSqlQuery setup(connection());
    ASSERT_TRUE(
            setup.exec(QStringLiteral("CREATE TABLE T_ACENTO (descrição TEXT, situação TEXT)")));
    ASSERT_TRUE(setup.exec(QStringLiteral("INSERT INTO T_ACENTO VALUES ('frete', 'ativa')")));
    // Each case gives a statement, a piece that must appear word for word in its translation, and
    // the single value the statement must return.
    const struct
    {
        const char *sql;
        const char *keptText; // appears untouched in the translation
        const char *value;
    } cases[] = {
            {"select [sysdate] from (select 'a' [sysdate] from dual)", "[sysdate]", "a"},
            {"select `korva_fis.cte_regra` from (select 'b' `korva_fis.cte_regra` from dual)",
             "`korva_fis.cte_regra`",
             "b"},
            {"select `a``b` from (select 'c' as `a``b` from dual)", "`a``b`", "c"},
            {"select [nvl(x] from (select 'd' as [nvl(x] from dual)", "[nvl(x]", "d"},
            {"select descrição from t_acento where situação = 'ativa'", "DESCRIçãO", "frete"},
    };
    // In the last case only the letters a to z are upper-cased: "descrição" is kept as
    // "DESCRIçãO", and SQLite still matches it to the column.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        const QString sql = QString::fromUtf8(c.sql);
        EXPECT_TRUE(SqlDialect::translate(sql, connection()).contains(QString::fromUtf8(c.keptText)))
                << SqlDialect::translate(sql, connection()).toStdString();
        // The engine's message is printed only when the value differs, to show why the statement
        // failed.
        EXPECT_EQ(value(sql).toString(), QString::fromUtf8(c.value)) << failure(sql).toStdString();
    }
}
