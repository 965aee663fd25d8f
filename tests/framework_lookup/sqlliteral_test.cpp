/*
 * Checks SqlLiteral, the helpers that write user values into SQL text. Text literals are wrapped
 * in single quotes with only single quotes doubled. Identifiers are wrapped in double quotes with
 * double quotes doubled. Numbers come back unchanged only when plain, and dates must parse as
 * day/month/year before they are written as a TO_DATE call.
 */
#include "framework/lookup/sqlliteral.h"

#include <gtest/gtest.h>

#include <QDate>

using korva::framework::SqlLiteral;

namespace {

struct TextCase
{
    const char *typed;
    const char *literal;
};

TEST(SqlLiteral, TextDoublesEverySingleQuoteAndNothingElse)
{
    // Percent, underscore, semicolon, comment start, double quotes, backslash and accents pass
    // through unchanged; only single quotes are doubled.
    const TextCase cases[] = {
            {"", "''"},
            {"abc", "'abc'"},
            {"'", "''''"},
            {"''", "''''''"},
            {"' OR 1=1 --", "''' OR 1=1 --'"},
            {"O'Brien", "'O''Brien'"},
            {"%_;/*", "'%_;/*'"},
            {"\"x\"", "'\"x\"'"},
            {"back\\slash", "'back\\slash'"},
            {"ação ÇÃO", "'ação ÇÃO'"},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(SqlLiteral::text(QString::fromUtf8(c.typed)), QString::fromUtf8(c.literal))
                << c.typed;
}

TEST(SqlLiteral, IdentifierDoublesDoubleQuotes)
{
    EXPECT_EQ(SqlLiteral::identifier(QStringLiteral("DESCRICAO")), QStringLiteral("\"DESCRICAO\""));
    EXPECT_EQ(SqlLiteral::identifier(QStringLiteral("A\"B")), QStringLiteral("\"A\"\"B\""));
    EXPECT_EQ(SqlLiteral::identifier(QStringLiteral("Descrição")), QStringLiteral("\"Descrição\""));
}

TEST(SqlLiteral, NumberAcceptsOnlyPlainNumbers)
{
    // Leading zeros and a minus sign are kept as typed, as 007 and -3 show.
    const char *accepted[] = {"0", "12", "-3", "1.5", "-0.25", "007"};
    for (const char *text : accepted)
        EXPECT_EQ(SqlLiteral::number(QString::fromUtf8(text)), QString::fromUtf8(text)) << text;

    // Refused: a sign without digits, a plus sign, exponents, commas, a leading or trailing dot,
    // surrounding spaces, trailing text, hex, non-ASCII digits, a second dot and a doubled minus.
    const char *refused[] = {"",
                             "-",
                             "1,5",
                             "1e5",
                             "1.",
                             ".5",
                             "+1",
                             " 1",
                             "1 ",
                             "1;",
                             "1--",
                             "1 OR 1=1",
                             "0x10",
                             "١٢",
                             "1.2.3",
                             "--1"};
    for (const char *text : refused)
        EXPECT_FALSE(SqlLiteral::number(QString::fromUtf8(text))) << text;
}

TEST(SqlLiteral, DatesAreParsedBeforeTheyAreWritten)
{
    EXPECT_EQ(SqlLiteral::parseDate(QStringLiteral("05/03/2024")), QDate(2024, 3, 5));
    // Single-digit day and month are accepted and read day first.
    EXPECT_EQ(SqlLiteral::parseDate(QStringLiteral("5/3/2024")), QDate(2024, 3, 5));
    EXPECT_EQ(SqlLiteral::parseDate(QStringLiteral("29/02/2024")), QDate(2024, 2, 29));

    // Impossible days such as 31 February, or 29 February in a non-leap year, are refused, as are
    // year-first order, two-digit years and any extra character around the date.
    const char *refused[] = {"",
                             "31/02/2024",
                             "29/02/2023",
                             "2024-03-05",
                             "%05/03/2024",
                             "05/03/2024%",
                             "05/03/24",
                             "05/03/2024'",
                             "13/13/2024",
                             "ab/cd/efgh"};
    for (const char *text : refused)
        EXPECT_FALSE(SqlLiteral::parseDate(QString::fromUtf8(text))) << text;

    // The written date is zero-padded day/month/year, paired with the DD-MM-YYYY format mask.
    EXPECT_EQ(SqlLiteral::date(QDate(2024, 3, 5)),
              QStringLiteral("TO_DATE('05/03/2024', 'DD-MM-YYYY')"));
}

} // namespace
