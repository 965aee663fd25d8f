/*
 * Checks DisplayFormat's number formatting, date formatting, number parsing and date parsing
 * against fixed expected strings. A period groups thousands and a comma marks decimals. The
 * functions are called directly, so no database is involved.
 */
#include "db/displayformat.h"

#include <gtest/gtest.h>

using korva::db::DisplayFormat;

TEST(DisplayFormatNumbers, FollowTheFormatWithBrazilianSeparators)
{
    struct Case
    {
        double value;
        const char *pattern;
        const char *expected;
    };
    // The expected strings show how the patterns behave. ",0.00,%" groups thousands and ends in a
    // percent sign, so 1234.5 becomes 1.234,50%. Quoted text is kept as written. Three semicolon
    // sections cover positive, negative and zero values. 2.675 rounds up to 2,68, -0.001 shows as
    // 0,00 with no sign, and an empty pattern gives the shortest form, 12,5.
    const Case cases[] = {
            {12.5, ",0.00,%", "12,50%"},
            {1234.5, ",0.00,%", "1.234,50%"},
            {1234567.891, ",0.00,%", "1.234.567,89%"},
            {0.0, ",0.00,%", "0,00%"},
            {-3.456, ",0.00,%", "-3,46%"},
            {2.675, "0.00", "2,68"},
            {-0.001, "0.00", "0,00"},
            {7.0, "#,##0.##", "7"},
            {1234.5, "#,##0.##", "1.234,5"},
            {5.0, "000", "005"},
            {-5.0, "0.0;(0.0);zero", "(5,0)"},
            {0.0, "0.0;(0.0);zero", "zero"},
            {9.5, "'R$ ',0.00", "R$ 9,50"},
            {12.5, "", "12,5"},
    };
    // The failure message names the value and the pattern, so the failing row of the table can be
    // identified.
    for (const Case &c : cases)
        EXPECT_EQ(DisplayFormat::formatNumber(c.value, QLatin1String(c.pattern)),
                  QLatin1String(c.expected))
                << c.value << " with " << c.pattern;
}

TEST(DisplayFormatDates, UseDayMonthYear)
{
    // mm means month in dd/mm/yyyy but minutes right after hh in hh:mm:ss, and nn also gives
    // minutes. Single letters drop the leading zero, and yy keeps two digits, so 2024 shows as 24.
    const QDateTime dt(QDate(2024, 3, 7), QTime(9, 5, 3));
    EXPECT_EQ(DisplayFormat::formatDateTime(dt, QStringLiteral("dd/mm/yyyy")),
              QStringLiteral("07/03/2024"));
    EXPECT_EQ(DisplayFormat::formatDateTime(dt, QStringLiteral("dd/mm/yyyy hh:nn")),
              QStringLiteral("07/03/2024 09:05"));
    EXPECT_EQ(DisplayFormat::formatDateTime(dt, QStringLiteral("hh:mm:ss")),
              QStringLiteral("09:05:03"));
    EXPECT_EQ(DisplayFormat::formatDateTime(dt, QStringLiteral("d/m/yy")), QStringLiteral("7/3/24"));
    // At midnight, plainDateTime is expected to give only the date.
    EXPECT_EQ(DisplayFormat::plainDateTime(QDateTime(QDate(2024, 3, 7), QTime(0, 0))),
              QStringLiteral("07/03/2024"));
}

TEST(DisplayFormatParsing, ReadsBothDecimalMarksAndRefusesTheRest)
{
    double v = 0;
    // Text with period grouping and a comma decimal is accepted, and so is text with a period
    // decimal.
    EXPECT_TRUE(DisplayFormat::parseNumber(QStringLiteral("1.234,5"), &v));
    EXPECT_EQ(v, 1234.5);
    EXPECT_TRUE(DisplayFormat::parseNumber(QStringLiteral("-12.25"), &v));
    EXPECT_EQ(v, -12.25);
    // Each of these must be rejected: empty text, letters, more than one comma, a trailing letter,
    // and an inner space.
    for (const char *bad : {"", "abc", "1,2,3", "12a", "1 2"})
        EXPECT_FALSE(DisplayFormat::parseNumber(QLatin1String(bad), &v)) << bad;
    EXPECT_EQ(DisplayFormat::parseDateTime(QStringLiteral("31/12/2023")),
              QDateTime(QDate(2023, 12, 31), QTime(0, 0)));
    // A day that does not exist in its month gives an invalid QDateTime, not a date rolled over
    // into March.
    EXPECT_FALSE(DisplayFormat::parseDateTime(QStringLiteral("31/02/2023")).isValid());
}
