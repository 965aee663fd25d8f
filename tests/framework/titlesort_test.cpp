/*
 * Checks TitleSort::rewrite, which puts a new ORDER BY line into a query held as a list of SQL
 * lines, using marker comment lines for the WHERE and ORDER BY sections. Each RewriteCase pairs
 * input lines and a WhereMarker rule with the exact lines expected after reordering by NOME. The
 * parameterised suite runs them all, and a plain test checks how orderByLine quotes a field.
 */
#include "framework/titlesort.h"

#include <gtest/gtest.h>
#include <ostream>

namespace korva::framework {
namespace {

using Rule = TitleSort::WhereMarker;

struct RewriteCase
{
    const char *name;
    QStringList sql;
    Rule rule;
    QStringList expected;
};

// Names the case in test listings instead of its bytes.
void PrintTo(const RewriteCase &c, std::ostream *out)
{
    *out << c.name;
}

class TitleSortRewrite : public ::testing::TestWithParam<RewriteCase>
{};

// Every case orders by the same NOME line, so only the input lines and the rule decide the result.
TEST_P(TitleSortRewrite, ReplacesTheOrderingSection)
{
    QStringList sql = GetParam().sql;
    TitleSort::rewrite(sql, TitleSort::orderByLine("NOME"), GetParam().rule);
    EXPECT_EQ(sql, GetParam().expected);
}

// Only a line that is exactly a marker counts. Marker text inside a longer line, whether in a
// quoted value or before SELECT, is left alone, and a fresh pair is appended when needed.
const QString W = "/* Clausula WHERE */";
const QString O = "/* Clausula ORDER BY */";

// As the cases show, WhenAbsent adds the WHERE marker only if none is found. WhenNoOrderBy adds it
// whenever no ORDER BY marker exists, even beside an existing one. With an ORDER BY marker
// present, everything after the last one is replaced by the new line.
INSTANTIATE_TEST_SUITE_P(
        Cases,
        TitleSortRewrite,
        ::testing::Values(
                RewriteCase{"NoMarkersGetThreeLines",
                            {"SELECT A FROM T"},
                            Rule::WhenAbsent,
                            {"SELECT A FROM T", W, O, "ORDER BY \"NOME\""}},
                RewriteCase{"MarkersKeepTheFilter",
                            {"SELECT A FROM T", W, "WHERE A = 1", O, "ORDER BY A"},
                            Rule::WhenAbsent,
                            {"SELECT A FROM T", W, "WHERE A = 1", O, "ORDER BY \"NOME\""}},
                RewriteCase{"LastOrderByMarkerCounts",
                            {"SELECT A FROM T", W, O, "ORDER BY A", O, "ORDER BY B"},
                            Rule::WhenAbsent,
                            {"SELECT A FROM T", W, O, "ORDER BY A", O, "ORDER BY \"NOME\""}},
                RewriteCase{"MarkerOnTheFirstLineDoesNotCount",
                            {O + " SELECT A FROM T"},
                            Rule::WhenAbsent,
                            {O + " SELECT A FROM T", W, O, "ORDER BY \"NOME\""}},
                RewriteCase{"DetailAddsWhereWithoutOrderBy",
                            {"SELECT A FROM T", W},
                            Rule::WhenNoOrderBy,
                            {"SELECT A FROM T", W, W, O, "ORDER BY \"NOME\""}},
                RewriteCase{"MarkerTextsInsideValuesAreValues",
                            {"SELECT A FROM T",
                             W,
                             "WHERE ",
                             "  \"A\" = '" + O + "'",
                             "OR  \"A\" = '" + W + "'"},
                            Rule::WhenAbsent,
                            {"SELECT A FROM T",
                             W,
                             "WHERE ",
                             "  \"A\" = '" + O + "'",
                             "OR  \"A\" = '" + W + "'",
                             O,
                             "ORDER BY \"NOME\""}},
                RewriteCase{"AValueWithTheWhereTextIsNoMarker",
                            {"SELECT A FROM T WHERE A = '" + W + "'"},
                            Rule::WhenAbsent,
                            {"SELECT A FROM T WHERE A = '" + W + "'", W, O, "ORDER BY \"NOME\""}},
                RewriteCase{"DetailKeepsWhereWithOrderBy",
                            {"SELECT A FROM T", O, "ORDER BY A"},
                            Rule::WhenNoOrderBy,
                            {"SELECT A FROM T", O, "ORDER BY \"NOME\""}}),
        [](const auto &testInfo) { return std::string(testInfo.param.name); });

TEST(TitleSort, QuotesTheFieldNameAndAddsTheDirection)
{
    // An embedded quote is doubled, so A"B becomes "A""B", and a direction follows after one
    // space; without a direction the line ends at the quoted name.
    EXPECT_EQ(TitleSort::orderByLine("A\"B", "DESC"), "ORDER BY \"A\"\"B\" DESC");
    EXPECT_EQ(TitleSort::orderByLine("NOME"), "ORDER BY \"NOME\"");
}

} // namespace
} // namespace korva::framework
