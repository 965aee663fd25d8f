#include "cte_rules/list/ex_f_regrascte.h"
#include "cte_rules/list/tf_regrascte.h"
#include "framework/toolbarbutton.h"
#include "modalanswerer.h"
#include "screenfixture.h"

#include <QTest>
#include <ostream>

using namespace korva::cte_rules;

namespace {

class OpenRegrasCTe : public ScreenFixture
{
public:
    void TearDown() override
    {
        releaseRegrasCTe();
        ScreenFixture::TearDown();
    }

    void setServerOffset(int minutes)
    {
        m_host->execute("UPDATE KORVA.KORVA_CLOCK SET OFFSET_MINUTES = :M", {{"M", minutes}});
    }
};

struct ClockCase
{
    int offsetMinutes;
    bool shown;
};

// Names the case in test listings instead of its bytes.
void PrintTo(const ClockCase &c, std::ostream *out)
{
    *out << c.offsetMinutes << " minutes";
}

class ModalClockCheck : public OpenRegrasCTe, public ::testing::WithParamInterface<ClockCase>
{};

TEST_P(ModalClockCheck, RefusesBeyondThreeHoursAndFreesTheScreen)
{
    setServerOffset(GetParam().offsetMinutes);
    bool shown = false;
    QPointer<TF_RegrasCTe> created;
    ModalAnswerer script;
    if (GetParam().shown)
        script.whenModal("F_RegrasCTe", [&](QWidget *modal) {
            shown = modal->isVisible();
            created = F_RegrasCTe;
            ModalAnswerer::clickQueued(F_RegrasCTe->B_Sair);
        });
    openRegrasCTe(true);
    EXPECT_EQ(shown, GetParam().shown);
    EXPECT_TRUE(F_RegrasCTe.isNull()); // freed either way
    if (GetParam().shown) {
        EXPECT_TRUE(script.texts().isEmpty());
    } else {
        EXPECT_EQ(script.texts(),
                  QStringList{QStringLiteral(
                          "Data/hora do servidor é muito diferente do computador local.")});
    }
}

// The two clocks are read a moment apart and the server's has whole seconds, so
// a screen test at exactly three hours would depend on where in the second it
// ran; the boundary itself is checked on clocksAgree below.
INSTANTIATE_TEST_SUITE_P(Offsets,
                         ModalClockCheck,
                         ::testing::Values(ClockCase{181, false},
                                           ClockCase{-181, false},
                                           ClockCase{179, true},
                                           ClockCase{-179, true},
                                           ClockCase{0, true}));

TEST(ClocksAgree, ExactlyThreeHoursApartPassesOneSecondMoreDoesNot)
{
    const QDateTime local(QDate(2026, 12, 15), QTime(10, 0, 0));
    const struct
    {
        qint64 serverAheadSeconds;
        bool agree;
    } cases[] = {{0, true},
                 {3 * 3600, true},
                 {-3 * 3600, true},
                 {3 * 3600 + 1, false},
                 {-3 * 3600 - 1, false},
                 {24 * 3600, false}};
    for (const auto &c : cases)
        EXPECT_EQ(clocksAgree(local.addSecs(c.serverAheadSeconds), local), c.agree)
                << c.serverAheadSeconds << " s";
}

TEST_F(OpenRegrasCTe, ModelessDoesNotCompareButReadsTheServerClock)
{
    setServerOffset(24 * 60);
    openRegrasCTe(false);
    QPointer<TF_RegrasCTe> first = F_RegrasCTe;
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isVisible());
    openRegrasCTe(false);
    EXPECT_NE(F_RegrasCTe.data(), first.data());
    EXPECT_FALSE(first.isNull()); // both alive
    first->close();
    EXPECT_FALSE(first.isNull()); // closing only hides it

    // Without a readable server clock even the modeless opening fails.
    m_host->execute("DROP TABLE KORVA.KORVA_CLOCK");
    EXPECT_ANY_THROW(openRegrasCTe(false));
    releaseRegrasCTe();
    EXPECT_TRUE(first.isNull());
}

} // namespace
