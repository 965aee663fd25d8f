// The health check as of a date on the embedded file and on the test
// cluster's PostgreSQL server: the versions in force that day against the
// standard rates of that day's period.
#include "cte_rules/healthcheck/healthchecksql.h"
#include "cte_rules/rule/ruleversions.h"
#include "db/databasealias.h"
#include "db/field.h"
#include "db/query.h"
#include "moduledatabasetest.h"

#include <QDateTime>

#include <gtest/gtest.h>

using korva::cte_rules::HealthCheckSql;
using korva::cte_rules::IbsCbs;
using korva::cte_rules::RuleVersions;

namespace {

using Where = FreshHostDatabase::Where;

// Each test runs twice, once on the embedded file and once on the server, and whereName turns the
// parameter into the test name's suffix.
class HealthCheckAsOfTest : public ModuleDatabaseTest, public ::testing::WithParamInterface<Where>
{
protected:
    HealthCheckAsOfTest()
        : ModuleDatabaseTest(GetParam())
    {}

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // The server's day: 17/12/2026.
        const QDateTime noon(QDate(2026, 12, 17), QTime(12, 0));
        // The clock offset is the number of minutes from now to noon on 17/12/2026, and adding 30
        // seconds before the integer division rounds to the nearest minute. For example, at
        // 11:00:10 that day secsTo gives 3590, plus 30 makes 3620, and dividing by 60 gives 60.
        m_host->execute("UPDATE KORVA.KORVA_CLOCK SET OFFSET_MINUTES = :M",
                        {{"M", (QDateTime::currentDateTime().secsTo(noon) + 30) / 60}});
    }

    // The columns of rule `id`'s findings as of `day`.
    QStringList findingColumns(int id, const QDate &day)
    {
        // The statement covers every rule, so the rows are filtered here by ID_CTE_REGRA. The
        // result is the rule's COLUNA values in the order the statement returns them, and it is
        // empty when the rule passes.
        korva::db::Query query;
        query.setDatabaseName(korva::db::kDatabaseAlias);
        // The date goes into the statement, so each day is measured against the standard rates of
        // its own period.
        query.SQL() = HealthCheckSql::statement(IbsCbs::Present, day);
        query.Open();
        QStringList columns;
        for (query.First(); !query.Eof(); query.Next())
            if (query.FieldByName("ID_CTE_REGRA").AsInteger() == id)
                columns << query.FieldByName("COLUNA").AsString();
        return columns;
    }
};

TEST_P(HealthCheckAsOfTest, ARulePreparedFor2027PassesWhereOneLeftAsItWasDoesNot)
{
    // Rule 1's scheduled version is made to match the 2027 period's CBS rate, while rule 2, left
    // untouched, will not match it.
    m_host->execute("UPDATE KORVA_FIS.ALIQUOTA_IBS_CBS_PERIODO SET ALIQUOTA_CBS = 11.2 WHERE "
                    "DATA_INICIO = TO_DATE('2027-01-01', 'YYYY-MM-DD')");
    // This starts from rule 1's values in force on the server's day, so only the rates below
    // differ in the version scheduled for 1/1/2027.
    QVariantMap values = RuleVersions::valuesOn(1, QDate(2026, 12, 17), IbsCbs::Present);
    values["ALIQUOTA_IBS_UF"] = 0.05;
    values["ALIQUOTA_IBS_MUN"] = 0.05;
    values["ALIQUOTA_CBS"] = 11.2;
    values["ALIQUOTA_PIS"] = 0;
    values["ALIQUOTA_COFINS"] = 0;
    RuleVersions::schedule(1, QDate(2027, 1, 1), values, IbsCbs::Present);

    // Rule 1 passes on both days: it has its 2026 values before the new year and the scheduled
    // version after it.
    EXPECT_EQ(findingColumns(1, QDate(2026, 12, 17)), QStringList{});
    EXPECT_EQ(findingColumns(1, QDate(2027, 1, 1)), QStringList{});
    EXPECT_EQ(findingColumns(2, QDate(2026, 12, 17)), QStringList{});
    // Rule 2 passes in 2026, but on 1/1/2027 its unchanged values fail on these five rate columns,
    // in this order.
    EXPECT_EQ(findingColumns(2, QDate(2027, 1, 1)),
              (QStringList{"ALIQUOTA_PIS",
                           "ALIQUOTA_COFINS",
                           "ALIQUOTA_IBS_UF",
                           "ALIQUOTA_IBS_MUN",
                           "ALIQUOTA_CBS"}));
}

INSTANTIATE_TEST_SUITE_P(OnEither,
                         HealthCheckAsOfTest,
                         ::testing::Values(Where::File, Where::Server),
                         [](const ::testing::TestParamInfo<Where> &where) {
                             return whereName(where.param);
                         });

} // namespace
