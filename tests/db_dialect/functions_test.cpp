// The Oracle built-ins behave as the module expects of its host.
#include "hostdatabasefixture.h"

namespace {

// One built-in call and the value it must give.
struct Case
{
    const char *expression;
    QVariant expected; // null QVariant: SQL null
};

} // namespace

TEST_F(HostDatabaseTest, BuiltInsGiveOracleResults)
{
    // NVL returns its second argument only for null. DECODE with no match and no default gives
    // null, matches NULL to NULL, treats '1' as equal to the number 1, but compares '01' and '1'
    // as differing text. RPAD pads or cuts to the length in characters. SUBSTR treats start 0 as
    // 1, counts a negative start from the end, gives null past the end, and counts 'ção' as three
    // characters. TO_DATE accepts a slash where the pattern has a dash and reads day/month/year
    // when no pattern is given. LIKE is case-sensitive.
    const Case cases[] = {
            {"NVL(NULL, 7)", 7},
            {"NVL(3, 7)", 3},
            {"DECODE(1, 0, 'Não', 1, 'Sim')", QStringLiteral("Sim")},
            {"DECODE(2, 0, 'Não', 1, 'Sim')", QVariant()},
            {"DECODE(2, 0, 'Não', 1, 'Sim', 'outro')", QStringLiteral("outro")},
            {"DECODE(NULL, NULL, 'nulo', 'valor')", QStringLiteral("nulo")},
            {"DECODE('1', 1, 'numero')", QStringLiteral("numero")},
            {"DECODE('01', '1', 'igual', 'diferente')", QStringLiteral("diferente")},
            {"RPAD(' ', 2)", QStringLiteral("  ")},
            {"RPAD('ab', 5, '.')", QStringLiteral("ab...")},
            {"RPAD('abcdef', 3)", QStringLiteral("abc")},
            {"RPAD('ção', 4, '*')", QStringLiteral("ção*")},
            {"SUBSTR('abcdef', 1, 3)", QStringLiteral("abc")},
            {"SUBSTR('abcdef', 0, 3)", QStringLiteral("abc")},
            {"SUBSTR('abcdef', -2)", QStringLiteral("ef")},
            {"SUBSTR('abcdef', 9)", QVariant()},
            {"SUBSTR('Situação', 6, 3)", QStringLiteral("ção")},
            {"UPPER('situação')", QStringLiteral("SITUAÇÃO")},
            {"LOWER('SITUAÇÃO')", QStringLiteral("situação")},
            {"TO_DATE('05/03/2024', 'DD-MM-YYYY')", QStringLiteral("2024-03-05 00:00:00")},
            {"TO_DATE('05-03-2024', 'DD-MM-YYYY')", QStringLiteral("2024-03-05 00:00:00")},
            {"TO_DATE('29/02/2024')", QStringLiteral("2024-02-29 00:00:00")},
            {"TO_DATE('2024-03-05 14:30:15', 'YYYY-MM-DD HH24:MI:SS')",
             QStringLiteral("2024-03-05 14:30:15")},
            {"TO_DATE(NULL, 'DD-MM-YYYY')", QVariant()},
            {"CASE WHEN 'Abc' LIKE 'abc' THEN 'igual' ELSE 'diferente' END",
             QStringLiteral("diferente")},
            {"REGEXP_SUBSTR('frete <sub_cnpj> e <<x>>', '<<?[a-z_]+>>?')",
             QStringLiteral("<sub_cnpj>")},
            {"REGEXP_SUBSTR('frete <<aviso>> fim', '<<?[a-z_]+>>?')", QStringLiteral("<<aviso>>")},
            {"REGEXP_SUBSTR('valor < 10 e > 5', '<<?[a-z_]+>>?')", QVariant()},
            {"REGEXP_SUBSTR(NULL, '<[a-z]+>')", QVariant()},
            {"MOD(7, 2)", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        // Each expression runs as a one-row select from DUAL through the fixture's value().
        const QVariant result = value(
                QStringLiteral("select %1 v from dual").arg(QString::fromUtf8(c.expression)));
        // A null expected value means the result must be SQL null. Any other value is compared by
        // its string form, so the integer 7 and the text 7 match.
        if (c.expected.isNull())
            EXPECT_TRUE(result.isNull()) << result.toString().toStdString();
        else
            EXPECT_EQ(result.toString(), c.expected.toString());
    }
}

TEST_F(HostDatabaseTest, InvalidDatesAreRefusedWithTheText)
{
    // Each of these must fail with an error that quotes the input: a non-leap 29 February, day 32,
    // month 13, words, and trailing text.
    for (const char *text :
         {"29/02/2023", "32/01/2024", "05/13/2024", "5 de marco", "05/03/2024 lixo"}) {
        SCOPED_TRACE(text);
        const QString message = failure(
                QStringLiteral("select to_date('%1', 'DD-MM-YYYY') from dual")
                        .arg(QLatin1StringView(text)));
        EXPECT_THAT(message.toStdString(), ::testing::HasSubstr(text));
    }
}

TEST_F(HostDatabaseTest, AnInvalidPatternIsRefusedWithIt)
{
    // An unbalanced parenthesis in the pattern must fail with an error that quotes the pattern.
    const QString message = failure(QStringLiteral("select regexp_substr('abc', '(a') from dual"));
    EXPECT_THAT(message.toStdString(), ::testing::HasSubstr("(a"));
}
