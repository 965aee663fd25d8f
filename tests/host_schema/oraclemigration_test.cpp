// The Oracle scripts a DBA runs make what the embedded database's schema
// steps make: the same rule columns, every row of the two tables, the same
// rule history.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

// Resolves the path against the KORVA_SOURCE_DIR environment variable. A file that will not open
// is only an EXPECT failure, so the test keeps running and its later comparisons report the
// mismatch as well.
QString sourceFile(const QString &relative)
{
    QFile file(QDir(qEnvironmentVariable("KORVA_SOURCE_DIR")).filePath(relative));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
    return QString::fromUtf8(file.readAll());
}

// Keeps capture group 1 of every match in a set, so duplicates collapse and order is lost. The
// tests therefore compare which names occur, not how often or in what order.
QSet<QString> matches(const QString &text, const QString &pattern)
{
    QSet<QString> found;
    for (const auto &match : QRegularExpression(pattern).globalMatch(text))
        found.insert(match.captured(1));
    return found;
}

// First field of every data line of a CSV file: the codes.
QSet<QString> csvCodes(const QString &file)
{
    // (?m) lets ^ match at every line start. Only lines that begin with digits and a comma count,
    // so a header line is skipped. A line "01,..." gives "01", with its leading zero kept as text.
    return matches(sourceFile(QStringLiteral("host/data/") + file), QStringLiteral("(?m)^(\\d+),"));
}

// Compares the columns the embedded step adds with ADD COLUMN against the names the Oracle script
// passes to add_rule_column.
TEST(OracleMigration, AddsTheRuleColumnsOfTheEmbeddedStep)
{
    const QSet<QString> embedded = matches(sourceFile(
                                                   QStringLiteral("host/upgrade/001_ibs_cbs.sql")),
                                           QStringLiteral("ADD COLUMN (\\w+)"));
    const QSet<QString> oracle = matches(sourceFile(
                                                 QStringLiteral("host/migrations/001_ibs_cbs.sql")),
                                         QStringLiteral("add_rule_column\\('(\\w+)'"));
    // Pinning the count stops two empty sets, from a pattern that matched nothing, from passing
    // the equality below.
    EXPECT_EQ(embedded.size(), 8);
    EXPECT_EQ(oracle, embedded);
}

TEST(OracleMigration, LoadsEveryCodeOfTheDataFiles)
{
    const QString data = sourceFile(QStringLiteral("host/migrations/001_ibs_cbs_data.sql"));
    const QSet<QString> situations = matches(data,
                                             QStringLiteral(
                                                     "SELECT '(\\d+)' CODIGO_SITUACAO_IBS_CBS"));
    const QSet<QString> classifications = matches(data,
                                                  QStringLiteral(
                                                          "SELECT '(\\d+)' CODIGO_CLASSIFICACAO"));
    // Both code lists are pinned by size and then by set equality with the first CSV field, quoted
    // codes included.
    EXPECT_EQ(situations.size(), 18);
    EXPECT_EQ(situations, csvCodes(QStringLiteral("situacao_tributaria_ibs_cbs.csv")));
    EXPECT_EQ(classifications.size(), 138);
    EXPECT_EQ(classifications, csvCodes(QStringLiteral("classificacao_tributaria_ibs_cbs.csv")));
}

// Column names of the CREATE TABLE of `table` in a script.
QStringList tableColumns(const QString &script, const QString &table)
{
    // Escaping the table name matters because the Oracle name holds a dot that would otherwise
    // match any character. The body stops at the first ")" that starts its own line, so
    // parentheses inside a column's line do not end it. With no match the body is empty, and so is
    // the list.
    const QRegularExpression create(QStringLiteral("CREATE TABLE %1 \\((.*?)\\n\\s*\\)")
                                            .arg(QRegularExpression::escape(table)),
                                    QRegularExpression::DotMatchesEverythingOption);
    const QString body = create.match(script).captured(1);
    QStringList columns;
    // Only lines whose second word is NUMBER, VARCHAR2 or DATE count as columns, so constraint
    // lines are skipped and both scripts must spell types this way. A list, not a set, so column
    // order is compared too.
    for (const auto &match :
         QRegularExpression(QStringLiteral("(?m)^\\s*([A-Z_]+)\\s+(?:NUMBER|VARCHAR2|DATE)"))
                 .globalMatch(body))
        columns << match.captured(1);
    return columns;
}

TEST(OracleMigration, KeepsTheRuleHistoryAsTheEmbeddedStepDoes)
{
    const QStringList embedded = tableColumns(sourceFile(QStringLiteral(
                                                      "host/upgrade/002_cte_regra_historico.sql")),
                                              QStringLiteral("KORVA_FIS__CTE_REGRA_HISTORICO"));
    const QString oracle = sourceFile(
            QStringLiteral("host/migrations/002_cte_regra_historico.sql"));
    EXPECT_EQ(embedded.size(), 8);
    EXPECT_EQ(tableColumns(oracle, QStringLiteral("KORVA_FIS.CTE_REGRA_HISTORICO")), embedded);
}

// Pins the version table's 46 columns and their order against the Oracle script.
TEST(OracleMigration, KeepsTheRuleVersionsAsTheEmbeddedStepDoes)
{
    const QStringList embedded = tableColumns(sourceFile(QStringLiteral(
                                                      "host/upgrade/003_cte_regra_vigencia.sql")),
                                              QStringLiteral("KORVA_FIS__CTE_REGRA_VIGENCIA"));
    const QString oracle = sourceFile(QStringLiteral("host/migrations/003_cte_regra_vigencia.sql"));
    EXPECT_EQ(embedded.size(), 46);
    EXPECT_EQ(tableColumns(oracle, QStringLiteral("KORVA_FIS.CTE_REGRA_VIGENCIA")), embedded);
    // The first versions and the procedure copy every one of the rule's columns.
    for (const QString &column : embedded.mid(2, 40))
        EXPECT_GE(oracle.count(QRegularExpression(QStringLiteral("\\b%1\\b").arg(column))), 5)
                << column.toStdString();
}

} // namespace
