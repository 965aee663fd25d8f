/*
 * Checks FilterStatement, which turns rows of criteria (connector, field, operator, first and
 * second value) into a WHERE part added to a list of SQL lines. A statement is built from the SQL
 * lines, the criteria and a function giving each field's type. It then exposes the failure found,
 * the filtered lines, the ordering part, the full statement and a probe statement. The tests pin
 * the text written for every operator and the markers that let a later statement replace only its
 * own part. They also cover the quoting or refusal of values shaped like SQL.
 */
#include "framework/lookup/filterstatement.h"

#include <gtest/gtest.h>

#include <QHash>

using korva::db::FieldType;
using korva::framework::FilterCriterion;
using korva::framework::FilterStatement;

namespace {

// Field-type lookup passed to every statement; a name outside the four listed fields yields
// nullopt.
std::optional<FieldType> typeOf(const QString &name)
{
    static const QHash<QString, FieldType> types{{QStringLiteral("CODIGO"), FieldType::Integer},
                                                 {QStringLiteral("ALIQUOTA"), FieldType::Float},
                                                 {QStringLiteral("DESCRICAO"), FieldType::String},
                                                 {QStringLiteral("DATA"), FieldType::DateTime}};
    const auto found = types.constFind(name);
    return found == types.cend() ? std::nullopt : std::optional<FieldType>(*found);
}

// One-line statement used where only the condition matters; after the marker and WHERE lines are
// added, the condition sits at index 3.
const QStringList plain{QStringLiteral("SELECT * FROM (SELECT 1 X FROM DUAL)")};

QString conditionFor(const FilterCriterion &criterion)
{
    // Each call builds a statement with a single criterion and expects it to be accepted.
    const FilterStatement statement(plain, {criterion}, typeOf);
    EXPECT_EQ(statement.failure(), FilterStatement::Failure::None);
    // QStringList::value returns an empty string when index 3 is missing, so a missing condition
    // fails the comparison instead of crashing.
    return statement.filtered().value(3);
}

TEST(FilterStatement, EachOperatorWritesItsCondition)
{
    struct Case
    {
        FilterCriterion criterion;
        const char *line;
    };
    // Values are trimmed: ' ab ' gives LIKE '%ab%', and ' 1' with '9 ' gives BETWEEN 1 AND 9.
    // DENTRO splits on commas and quotes each text item, doubling the quote in b'c. A date typed
    // as 5/3/2024 is written padded as 05/03/2024 inside TO_DATE.
    const Case cases[] = {
            {{"E", "DESCRICAO", "CONTENDO", " ab ", ""}, "  \"DESCRICAO\" LIKE '%ab%'"},
            {{"E", "DESCRICAO", "INICIADO", "ab", ""}, "  \"DESCRICAO\" LIKE 'ab%'"},
            {{"E", "DESCRICAO", "FINALIZADO", "ab", ""}, "  \"DESCRICAO\" LIKE '%ab'"},
            {{"E", "CODIGO", "IGUAL", "10", ""}, "  \"CODIGO\" = 10"},
            {{"E", "CODIGO", "DIFERENTE", "-1", ""}, "  \"CODIGO\" <> -1"},
            {{"E", "ALIQUOTA", "MAIOR", "1.5", ""}, "  \"ALIQUOTA\" > 1.5"},
            {{"E", "ALIQUOTA", "MAIOR IGUAL", "2", ""}, "  \"ALIQUOTA\" >= 2"},
            {{"E", "ALIQUOTA", "MENOR", "3", ""}, "  \"ALIQUOTA\" < 3"},
            {{"E", "ALIQUOTA", "MENOR IGUAL", "4", ""}, "  \"ALIQUOTA\" <= 4"},
            {{"E", "CODIGO", "ENTRE", " 1", "9 "}, "  \"CODIGO\" BETWEEN 1 AND 9"},
            {{"E", "CODIGO", "DENTRO", "1, 2 ,3", ""}, "  \"CODIGO\" IN (1,2,3)"},
            {{"E", "DESCRICAO", "DENTRO", "a,b'c", ""}, "  \"DESCRICAO\" IN ('a','b''c')"},
            {{"OU", "DESCRICAO", "NULO", "", ""}, "  \"DESCRICAO\" IS NULL "},
            {{"E", "DATA", "IGUAL", "5/3/2024", ""},
             "  \"DATA\" = TO_DATE('05/03/2024', 'DD-MM-YYYY')"},
            {{"E", "DATA", "ENTRE", "01/01/2024", "31/12/2024"},
             "  \"DATA\" BETWEEN TO_DATE('01/01/2024', 'DD-MM-YYYY') AND "
             "TO_DATE('31/12/2024', 'DD-MM-YYYY')"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(conditionFor(c.criterion), QString::fromUtf8(c.line)) << c.line;
}

TEST(FilterStatement, FirstUseAppendsMarkersAndLaterUseReplacesOnlyThatPart)
{
    const QStringList first{QStringLiteral("SELECT * FROM (SELECT 1 CODIGO FROM DUAL)")};
    const FilterStatement once(first,
                               {{"OU", "CODIGO", "IGUAL", "1", ""},
                                {"OU", "CODIGO", "IGUAL", "2", ""}},
                               typeOf);
    const QStringList expected = first
                                 + QStringList{"/* Clausula WHERE */",
                                               "WHERE ",
                                               "  \"CODIGO\" = 1",
                                               "OR  \"CODIGO\" = 2"};
    EXPECT_EQ(once.statement(), expected); // the first row's connector is ignored
    // The probe keeps the condition and appends AND 1 = 0, so it returns no rows.
    EXPECT_EQ(once.probe(), expected + QStringList{"AND 1 = 0"});

    const QStringList sorted = once.statement()
                               + QStringList{"/* Clausula ORDER BY */", "ORDER BY \"CODIGO\""};
    // The input already holds the marked WHERE part and an ORDER BY part; only the WHERE lines are
    // replaced.
    const FilterStatement twice(sorted, {{"E", "CODIGO", "MAIOR", "5", ""}}, typeOf);
    EXPECT_EQ(twice.filtered(),
              first + QStringList({"/* Clausula WHERE */", "WHERE ", "  \"CODIGO\" > 5"}));
    // ordering() returns the marked ORDER BY part on its own.
    EXPECT_EQ(twice.ordering(), QStringList({"/* Clausula ORDER BY */", "ORDER BY \"CODIGO\""}));

    // With no criteria, the WHERE part is removed entirely and the ordering stays.
    const FilterStatement none(sorted, {}, typeOf);
    EXPECT_FALSE(none.hasCriteria());
    EXPECT_EQ(none.statement(),
              first + QStringList({"/* Clausula ORDER BY */", "ORDER BY \"CODIGO\""}));
    // The probe drops the ordering and, with no WHERE part to extend, adds WHERE 1 = 0 itself.
    EXPECT_EQ(none.probe(), first + QStringList{"WHERE 1 = 0"});
}

TEST(FilterStatement, HostileValuesAreQuotedOrRefused)
{
    struct Case
    {
        const char *campo;
        const char *operador;
        const char *valor1;
        FilterStatement::Failure failure;
        const char *line;
    };
    using F = FilterStatement::Failure;
    // Text values are quoted with each single quote doubled, so comment or separator characters
    // stay inside the literal. On the numeric field, exponents, commas, a lone minus, an empty
    // value and an IN list closing its parenthesis are refused. On dates, pattern operators and
    // trailing text are refused. A field name or operator outside the known ones is refused as
    // well.
    const Case cases[] = {
            {"DESCRICAO", "IGUAL", "' OR 1=1 --", F::None, "  \"DESCRICAO\" = ''' OR 1=1 --'"},
            {"DESCRICAO", "IGUAL", "''", F::None, "  \"DESCRICAO\" = ''''''"},
            {"DESCRICAO", "CONTENDO", "/*;", F::None, "  \"DESCRICAO\" LIKE '%/*;%'"},
            {"CODIGO", "IGUAL", "1 OR 1=1", F::InvalidCriterion, ""},
            {"CODIGO", "IGUAL", "1e5", F::InvalidCriterion, ""},
            {"CODIGO", "IGUAL", "1,5", F::InvalidCriterion, ""},
            {"CODIGO", "IGUAL", "-", F::InvalidCriterion, ""},
            {"CODIGO", "IGUAL", "", F::InvalidCriterion, ""},
            {"CODIGO", "DENTRO", "1,2) OR (1=1", F::InvalidCriterion, ""},
            {"DATA", "CONTENDO", "01/01/2024", F::InvalidDate, ""},
            {"DATA", "INICIADO", "01/01/2024", F::InvalidDate, ""},
            {"DATA", "IGUAL", "01/01/2024' --", F::InvalidDate, ""},
            {"\"X\" = 1 OR \"Y", "IGUAL", "1", F::InvalidCriterion, ""},
            {"DESCRICAO", "= 1 OR", "1", F::InvalidCriterion, ""},
    };
    for (const Case &c : cases) {
        const FilterStatement statement(plain, {{"E", c.campo, c.operador, c.valor1, ""}}, typeOf);
        EXPECT_EQ(statement.failure(), c.failure) << c.valor1;
        // Only accepted cases have a condition line to compare.
        if (c.failure == F::None) {
            EXPECT_EQ(statement.filtered().value(3), QString::fromUtf8(c.line)) << c.valor1;
        }
    }
}

TEST(FilterStatement, AWrongDateIsReportedEvenAfterAWrongNumber)
{
    // The number error comes first, yet InvalidDate is the failure reported for this pair.
    const FilterStatement statement(plain,
                                    {{"E", "CODIGO", "IGUAL", "x", ""},
                                     {"E", "DATA", "IGUAL", "99/99/2024", ""}},
                                    typeOf);
    EXPECT_EQ(statement.failure(), FilterStatement::Failure::InvalidDate);
}

} // namespace
