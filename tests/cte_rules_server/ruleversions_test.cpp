// Versions of a rule on the embedded file and on the test cluster's
// PostgreSQL server, with the server clock
// set through the host's clock table: scheduling, taking effect on the
// server's day, the view the suite's document issuing reads, and what is
// refused.

#include "cte_rules/rule/ibscbsschema.h"
#include "cte_rules/rule/ruleversions.h"
#include "moduledatabasetest.h"

#include <QDateTime>

#include <gtest/gtest.h>

using korva::cte_rules::IbsCbs;
using korva::cte_rules::RuleVersionRefusal;
using korva::cte_rules::RuleVersions;

namespace {

// A taxed demo rule: IBS 0,10 / 0,00, CBS 0,90 in 2026.
constexpr qint64 kRule = 1;
// This is the start date of the version the tests schedule for 2027.
const QDate kNewYear(2027, 1, 1);

using Where = FreshHostDatabase::Where;

// Each test runs on both the embedded file and the server, with the clock moved through the host.
class RuleVersionsTest : public ModuleDatabaseTest, public ::testing::WithParamInterface<Where>
{
protected:
    RuleVersionsTest()
        : ModuleDatabaseTest(GetParam())
    {}

    void setServerTime(const QDateTime &moment) { m_host.setServerTime(moment); }

    // These rates come from the rule's own row, which changes only when a version is applied or
    // the row is saved.
    QVariantMap ruleRates()
    {
        return m_host.row("SELECT ALIQUOTA_IBS_UF, ALIQUOTA_IBS_MUN, ALIQUOTA_CBS, ALIQUOTA_PIS "
                          "FROM KORVA_FIS.CTE_REGRA WHERE ID_CTE_REGRA = :ID",
                          {{"ID", kRule}});
    }

    // The values of 2027: the rule's own with the new rates.
    QVariantMap valuesOf2027()
    {
        // The base is the values in force on 31/12/2026. Against the 2026 rates, only the two IBS
        // rates differ: 0,10 becomes 0,05 and 0,00 becomes 0,05, while CBS stays at 0,9.
        QVariantMap values = RuleVersions::valuesOn(kRule, QDate(2026, 12, 31), IbsCbs::Present);
        values.insert("ALIQUOTA_IBS_UF", 0.05);
        values.insert("ALIQUOTA_IBS_MUN", 0.05);
        values.insert("ALIQUOTA_CBS", 0.9);
        return values;
    }

    // What the suite's document issuing reads for an issue date.
    QVariant viewRateOn(const QString &day)
    {
        // The view row whose range covers the day is chosen, and an open end (NULL) covers every
        // later day. The day is bound twice because each placeholder gets its own value. When no
        // row matches, the invalid result reads as 0.
        return m_host.scalar("SELECT ALIQUOTA_IBS_MUN FROM KORVA_FIS.V_CTE_REGRA_VIGENCIA "
                             "WHERE ID_CTE_REGRA = :ID "
                             "AND DATA_INICIO_VIGENCIA <= TO_DATE(:D, 'YYYY-MM-DD') "
                             "AND (DATA_FIM_VIGENCIA IS NULL "
                             "     OR DATA_FIM_VIGENCIA >= TO_DATE(:D2, 'YYYY-MM-DD'))",
                             {{"ID", kRule}, {"D", day}, {"D2", day}});
    }

    // This counts history rows of rule 1 by kind. The tests use V for an applied version, N and A
    // for new and changed values of a scheduled one, and X for a removal.
    QVariant historyCount(const QString &kind)
    {
        return m_host.scalar("SELECT COUNT(*) FROM KORVA_FIS.CTE_REGRA_HISTORICO "
                             "WHERE ID_CTE_REGRA = :ID AND TIPO = :T",
                             {{"ID", kRule}, {"T", kind}});
    }
};

TEST_P(RuleVersionsTest, AVersionForNewYearTakesEffectAtMidnightOnceInItsSchedulersName)
{
    ASSERT_TRUE(RuleVersions::inHostSchema());
    setServerTime(QDateTime(QDate(2026, 12, 31), QTime(23, 58)));
    m_host->writeSessionUser("MARIA");
    // The version is scheduled as MARIA, and the session then switches to JOAO. This way the
    // history written when the version is applied shows the scheduler's name, not the current
    // session user's.
    RuleVersions::schedule(kRule, kNewYear, valuesOf2027(), IbsCbs::Present);
    m_host->writeSessionUser("JOAO");

    // Before midnight: the rule holds 2026, the view gives each day its own.
    EXPECT_EQ(RuleVersions::applyDue(IbsCbs::Present), 0);
    EXPECT_DOUBLE_EQ(ruleRates().value("ALIQUOTA_IBS_MUN").toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(viewRateOn("2026-12-31").toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(viewRateOn("2027-01-01").toDouble(), 0.05);
    EXPECT_DOUBLE_EQ(viewRateOn("2027-06-30").toDouble(), 0.05);
    const auto versions = RuleVersions::of(kRule);
    // There are two versions: the initial one, now closed on 31/12/2026 and applied, and the new
    // open-ended one.
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[0].end, QDate(2026, 12, 31));
    EXPECT_TRUE(versions[0].applied);
    EXPECT_EQ(versions[1].start, kNewYear);
    EXPECT_TRUE(versions[1].end.isNull());
    EXPECT_EQ(versions[1].createdBy, "MARIA");
    EXPECT_FALSE(versions[1].applied);

    // After midnight: the rule takes 2027 once, one history row per changed
    // column, in the name of whoever scheduled it.
    setServerTime(QDateTime(QDate(2027, 1, 1), QTime(0, 2)));
    // Two minutes past midnight, exactly one version is due. The returned count is the number of
    // versions applied.
    EXPECT_EQ(RuleVersions::applyDue(IbsCbs::Present), 1);
    const QVariantMap rates = ruleRates();
    EXPECT_DOUBLE_EQ(rates.value("ALIQUOTA_IBS_UF").toDouble(), 0.05);
    EXPECT_DOUBLE_EQ(rates.value("ALIQUOTA_IBS_MUN").toDouble(), 0.05);
    EXPECT_EQ(historyCount("V").toInt(), 2); // IBS of the state and of the municipality
    // No applied-version row anywhere may name another user or lack its start date.
    EXPECT_EQ(m_host.scalar("SELECT COUNT(*) FROM KORVA_FIS.CTE_REGRA_HISTORICO WHERE TIPO = 'V' "
                            "AND (USUARIO <> 'MARIA' OR DATA_INICIO_VIGENCIA IS NULL)")
                      .toInt(),
              0);
    // A second run finds nothing due and writes no history, so applying happens only once.
    EXPECT_EQ(RuleVersions::applyDue(IbsCbs::Present), 0);
    EXPECT_EQ(historyCount("V").toInt(), 2);
    EXPECT_TRUE(RuleVersions::of(kRule)[1].applied);
}

TEST_P(RuleVersionsTest, AFutureVersionSurvivesEveryRunBeforeItsDay)
{
    setServerTime(QDateTime(QDate(2026, 12, 20), QTime(10, 0)));
    RuleVersions::schedule(kRule, QDate(2027, 3, 1), valuesOf2027(), IbsCbs::Present);
    const QVariantMap scheduled = RuleVersions::values(kRule, QDate(2027, 3, 1), IbsCbs::Present);
    // Nine runs, three on each day before 1/3/2027, must apply nothing or change the scheduled
    // values, and must leave the rule at its 2026 rate.
    for (const QDate &day : {QDate(2026, 12, 20), kNewYear, QDate(2027, 2, 28)}) {
        setServerTime(QDateTime(day, QTime(12, 0)));
        for (int run = 0; run < 3; ++run)
            EXPECT_EQ(RuleVersions::applyDue(IbsCbs::Present), 0) << day.toString().toStdString();
    }
    EXPECT_EQ(RuleVersions::values(kRule, QDate(2027, 3, 1), IbsCbs::Present), scheduled);
    EXPECT_FALSE(RuleVersions::of(kRule).back().applied);
    EXPECT_DOUBLE_EQ(ruleRates().value("ALIQUOTA_IBS_MUN").toDouble(), 0.0);
}

TEST_P(RuleVersionsTest, AVersionThatStartedCanBeNeitherWrittenNorDeleted)
{
    setServerTime(QDateTime(QDate(2027, 1, 10), QTime(9, 0)));
    const QVariantMap values = valuesOf2027();
    // With the clock on 10/1/2027, both the initial version of 2000 and a start of yesterday are
    // in the past and are refused.
    for (const QDate &start : {QDate(2000, 1, 1), QDate(2027, 1, 9)})
        EXPECT_THROW(RuleVersions::schedule(kRule, start, values, IbsCbs::Present),
                     RuleVersionRefusal);
    // Removal is refused even for a version starting today, because it has already started.
    for (const QDate &start : {QDate(2000, 1, 1), QDate(2027, 1, 10)})
        EXPECT_THROW(RuleVersions::remove(kRule, start, IbsCbs::Present), RuleVersionRefusal);
    // This checks the refusal's text. If no exception were thrown, the catch would not run, and
    // the EXPECT_THROW above would already have failed.
    try {
        RuleVersions::schedule(kRule, QDate(2027, 1, 9), values, IbsCbs::Present);
    } catch (const RuleVersionRefusal &refusal) {
        EXPECT_EQ(refusal.message(), "A vigência não pode começar antes de hoje.");
    }
    EXPECT_EQ(RuleVersions::of(kRule).size(), 1u);
}

TEST_P(RuleVersionsTest, ChangingAndRemovingAFutureVersionIsRecorded)
{
    setServerTime(QDateTime(QDate(2026, 12, 20), QTime(10, 0)));
    QVariantMap values = valuesOf2027();
    RuleVersions::schedule(kRule, kNewYear, values, IbsCbs::Present);
    values.insert("ALIQUOTA_CBS", 0.8);
    // Scheduling the same start again replaces the version's values. Only CBS changes, from 0,9 to
    // 0,8.
    RuleVersions::schedule(kRule, kNewYear, values, IbsCbs::Present);
    EXPECT_DOUBLE_EQ(RuleVersions::values(kRule, kNewYear, IbsCbs::Present)
                             .value("ALIQUOTA_CBS")
                             .toDouble(),
                     0.8);
    EXPECT_EQ(historyCount("N").toInt(), 2); // the two IBS rates
    EXPECT_EQ(historyCount("A").toInt(), 1); // CBS 0,9 -> 0,8
    RuleVersions::remove(kRule, kNewYear, IbsCbs::Present);
    EXPECT_EQ(RuleVersions::of(kRule).size(), 1u);
    EXPECT_GT(historyCount("X").toInt(), 3); // every value it held
}

TEST_P(RuleVersionsTest, ASaveWritesTodaysVersionOnceADay)
{
    setServerTime(QDateTime(QDate(2027, 2, 3), QTime(8, 0)));
    for (const char *description : {"PRIMEIRA", "SEGUNDA"}) {
        // The row is written directly, and recordSave then takes its values as they stand. The two
        // saves come on the same day.
        m_host->execute("UPDATE KORVA_FIS.CTE_REGRA SET DESCRICAO = :D WHERE ID_CTE_REGRA = :ID",
                        {{"D", description}, {"ID", kRule}});
        RuleVersions::recordSave(kRule, IbsCbs::Present);
    }
    const auto versions = RuleVersions::of(kRule);
    // Both saves share one version for 3/2/2027, which holds the second description. The previous
    // day still has the initial version.
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[1].start, QDate(2027, 2, 3));
    EXPECT_TRUE(versions[1].applied);
    EXPECT_EQ(RuleVersions::valuesOn(kRule, QDate(2027, 2, 3), IbsCbs::Present).value("DESCRICAO"),
              "SEGUNDA");
    EXPECT_NE(RuleVersions::valuesOn(kRule, QDate(2027, 2, 2), IbsCbs::Present).value("DESCRICAO"),
              "SEGUNDA");
}

TEST_P(RuleVersionsTest, DeletingARuleTakesItsVersions)
{
    setServerTime(QDateTime(QDate(2026, 12, 20), QTime(10, 0)));
    RuleVersions::schedule(kRule, kNewYear, valuesOf2027(), IbsCbs::Present);
    // Deleting the rule must also remove its scheduled version and its initial one.
    m_host->execute("DELETE FROM KORVA_FIS.CTE_REGRA WHERE ID_CTE_REGRA = :ID", {{"ID", kRule}});
    EXPECT_EQ(m_host.scalar("SELECT COUNT(*) FROM KORVA_FIS.CTE_REGRA_VIGENCIA "
                            "WHERE ID_CTE_REGRA = :ID",
                            {{"ID", kRule}})
                      .toInt(),
              0);
}

TEST_P(RuleVersionsTest, AVersionHoldsEveryColumnOfTheRuleButItsKey)
{
    QStringList expected = {"ID_CTE_REGRA", "DATA_INICIO_VIGENCIA"};
    // The expected order is the key, the start date, the rule's columns for IbsCbs::Present, and
    // then the four creation and application columns.
    expected << RuleVersions::columns(IbsCbs::Present)
             << QStringList{"USUARIO_CRIACAO",
                            "DATA_HORA_CRIACAO",
                            "NUMERO_APLICACAO",
                            "DATA_HORA_APLICACAO"};
    // The server names its columns in lower case.
    const QStringList found
            = m_host->execute("SELECT * FROM KORVA_FIS.CTE_REGRA_VIGENCIA WHERE 1 = 0")
                      .columns.join(",")
                      .toUpper()
                      .split(",");
    // WHERE 1 = 0 gives the column names without reading any row.
    EXPECT_EQ(found.join(",").toStdString(), expected.join(",").toStdString());
}

TEST_P(RuleVersionsTest, EveryRuleHasAVersionHoldingItsValues)
{
    // Every rule must have a version from 1/1/2000 with the same description and CBS rate. NVL
    // with -1 makes two NULL rates compare equal.
    EXPECT_EQ(m_host.scalar("SELECT COUNT(*) FROM KORVA_FIS.CTE_REGRA R WHERE NOT EXISTS "
                            "(SELECT 1 FROM KORVA_FIS.CTE_REGRA_VIGENCIA V "
                            " WHERE V.ID_CTE_REGRA = R.ID_CTE_REGRA "
                            "   AND V.DATA_INICIO_VIGENCIA = TO_DATE('2000-01-01', 'YYYY-MM-DD') "
                            "   AND V.DESCRICAO = R.DESCRICAO "
                            "   AND NVL(V.ALIQUOTA_CBS, -1) = NVL(R.ALIQUOTA_CBS, -1))")
                      .toInt(),
              0);
}

// The test names end in whereName's label, so a failure shows which storage it ran on.
INSTANTIATE_TEST_SUITE_P(OnEither,
                         RuleVersionsTest,
                         ::testing::Values(Where::File, Where::Server),
                         [](const ::testing::TestParamInfo<Where> &where) {
                             return whereName(where.param);
                         });

} // namespace
