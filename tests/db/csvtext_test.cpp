/*
 * Tests CsvText's parse and line against each other. parse splits text on a given separator into
 * records, and each record keeps the line number it started on. line builds one record's text,
 * quoting a field only where the field would otherwise split. readable flattens parsed records
 * into "line:[a|b]" strings, so each case compares a single string.
 */
#include "db/csvtext.h"
#include "db/dberror.h"

#include <gtest/gtest.h>

using korva::db::CsvText;

namespace {

QString readable(const QList<CsvText::Record> &records)
{
    // Fields are joined with '|' and records with a space. Two records give "1:[a|b] 2:[1|2]".
    QStringList out;
    for (const CsvText::Record &record : records)
        out << QStringLiteral("%1:[%2]")
                        .arg(record.line)
                        .arg(record.fields.join(QStringLiteral("|")));
    return out.join(QLatin1Char(' '));
}

TEST(CsvTextParse, SplitsRecordsAndKeepsWhatTheQuotesHold)
{
    struct Case
    {
        const char *text;
        const char *expected;
    };
    const Case cases[] = {
            {"a;b;c\n1;2;3\n", "1:[a|b|c] 2:[1|2|3]"},
            {"a;b\r\n1;2\r\n", "1:[a|b] 2:[1|2]"},
            {"a;b\n\n\n1;2", "1:[a|b] 4:[1|2]"},
            {"\"x;y\";\"say \"\"hi\"\"\"", "1:[x;y|say \"hi\"]"},
            {"\"two\nlines\";z\nnext;1", "1:[two\nlines|z] 3:[next|1]"},
            {"=cmd|' /C calc'!A0;+1;-2;@SUM(A1)", "1:[=cmd|' /C calc'!A0|+1|-2|@SUM(A1)]"},
            {";;", "1:[||]"},
            {"a\"b;c", "1:[a\"b|c]"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readable(CsvText::parse(QString::fromUtf8(c.text), u';')),
                  QString::fromUtf8(c.expected))
                << c.text;
}

TEST(CsvTextParse, AQuoteNeverClosedNamesTheLineItOpenedOn)
{
    try {
        CsvText::parse(QStringLiteral("a;b\n1;\"open\n\n2;3\n"), u';');
        FAIL() << "an unclosed quote was read";
    } catch (const korva::db::DbError &error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("the quoted field opened on line 2 is never closed"));
    }
}

TEST(CsvTextLine, QuotesOnlyWhatWouldSplitAndReadsBackTheSame)
{
    const QStringList fields{"plain",
                             "with;separator",
                             "say \"hi\"",
                             "two\nlines",
                             "cr\rhere",
                             "",
                             "=1+1",
                             "vírgula, acentuação"};
    // Fields holding the separator, a quote, a newline or a CR are quoted, with inner quotes
    // doubled. An empty field, "=1+1" and a comma are written bare. Parsing the line back must
    // give the same eight fields.
    const QString line = CsvText::line(fields, u';');
    EXPECT_TRUE(line.startsWith(QStringLiteral("plain;\"with;separator\";\"say \"\"hi\"\"\"")));
    EXPECT_TRUE(line.endsWith(QStringLiteral(";;=1+1;vírgula, acentuação")));
    const auto records = CsvText::parse(line, u';');
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first().fields, fields);
}

} // namespace
