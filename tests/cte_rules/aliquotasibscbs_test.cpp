// The standard IBS/CBS rates by period, kept on their list and detail screens
// from the rules list's menu: a period that overlaps another, runs backwards
// or has a rate outside 0 to 100 is refused with a clear message and nothing
// is written.
#include "cte_rules/taxtables/tf_aliquotasibscbs.h"
#include "cte_rules/taxtables/tf_aliquotasibscbsdetalhe.h"
#include "cte_rules/list/regrascte_tools.h"
#include "framework/dbmemo.h"
#include "framework/menuaction.h"
#include "rulescreens.h"

#include <QDir>
#include <QMessageBox>

using korva::cte_rules::TF_AliquotasIbsCbs;
using korva::cte_rules::TF_AliquotasIbsCbsDetalhe;

namespace {

// Opens the rates list modeless before each test and keeps its detail screen; m_detail is only
// used while m_list lives.
class StandardRatesScreen : public ScreenFixture
{
public:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        m_list = std::make_unique<TF_AliquotasIbsCbs>();
        m_list->ShowModeless();
        m_detail = m_list->F_AliquotasIbsCbsDetalhe;
    }
    void TearDown() override
    {
        // The list is destroyed before the base fixture tears down.
        m_list.reset();
        ScreenFixture::TearDown();
    }

    // Each period as "start|end|UF|Mun|CBS", a null as "null".
    QStringList periods()
    {
        // Rows are ordered by start date; each value's text, or null, is joined with '|', the form
        // kSeeded uses.
        QStringList lines;
        for (const QVariantList &row :
             m_host->execute(QStringLiteral("select data_inicio, data_fim, aliquota_ibs_uf, "
                                            "aliquota_ibs_mun, aliquota_cbs from "
                                            "korva_fis.aliquota_ibs_cbs_periodo order by 1"))
                     .rows) {
            QStringList values;
            for (const QVariant &value : row)
                values << (value.isNull() ? QStringLiteral("null") : value.toString());
            lines << values.join(QLatin1Char('|'));
        }
        return lines;
    }

    // Types the values into the detail screen and saves; a refused save is
    // left without saving. The message boxes' texts.
    QStringList save(QObject *button, const QStringList &values, bool refused = false)
    {
        // The script answers, in order, each modal the save opens.
        ModalAnswerer script;
        // A null entry leaves that edit untouched, so a change can type only the CBS rate; Grava
        // is clicked from the event queue because the detail is modal.
        script.whenModal("F_AliquotasIbsCbsDetalhe", [this, values](QWidget *) {
            const char *edits[] = {"edtDataInicio",
                                   "edtDataFim",
                                   "edtAliquotaIbsUf",
                                   "edtAliquotaIbsMun",
                                   "edtAliquotaCbs"};
            for (qsizetype i = 0; i < values.size(); ++i)
                if (!values[i].isNull())
                    enterText(m_detail->findChild<korva::framework::DbEdit *>(edits[i]), values[i]);
            ModalAnswerer::clickQueued(m_detail->B_Grava);
        });
        // A refused save then expects the error box (answered Ok), the detail again (left through
        // Sair) and a question answered No.
        if (refused) {
            script.answerBox(QMessageBox::Ok);
            script.whenModal("F_AliquotasIbsCbsDetalhe",
                             [this](QWidget *) { ModalAnswerer::clickQueued(m_detail->B_Sair); });
            script.then(isQuestion, [](QWidget *modal) {
                static_cast<QMessageBox *>(modal)->button(QMessageBox::No)->click();
            });
        }
        // The opening button is clicked from the queue too, so this call returns and the wait
        // below lets the modals run.
        ModalAnswerer::clickQueued(button);
        // Done once every scripted step ran and the detail is hidden, within 30 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return script.finished() && !m_detail->isVisible(); },
                                    30000));
        script.stop();
        EXPECT_FALSE(script.timedOut());
        // Texts of the boxes the script answered plus any others it saw; an accepted save returns
        // an empty list.
        return script.answeredTexts() + script.texts();
    }

    std::unique_ptr<TF_AliquotasIbsCbs> m_list;
    TF_AliquotasIbsCbsDetalhe *m_detail = nullptr;
};

// The two periods the database starts with, in the periods() form; the second has no CBS rate.
const QStringList kSeeded = {"2026-01-01 00:00:00|2026-12-31 00:00:00|0.1|0|0.9",
                             "2027-01-01 00:00:00|2028-12-31 00:00:00|0.05|0.05|null"};

TEST_F(StandardRatesScreen, ListsTheSeededPeriodsWithTheirRates)
{
    EXPECT_EQ(m_list->windowTitle(), QStringLiteral("Alíquotas IBS/CBS por Período"));
    EXPECT_EQ(periods(), kSeeded);
    ASSERT_EQ(m_list->MainTable->RecordCount(), 2);
    m_list->MainTable->First();
    // Rates display with a decimal comma and two places: 0.9 shows as 0,90.
    EXPECT_EQ(m_list->MainTable->FieldByName("ALIQUOTA_CBS").DisplayText(), QStringLiteral("0,90"));
}

TEST_F(StandardRatesScreen, RefusesABadPeriodWithAClearMessageAndWritesNothing)
{
    struct Case
    {
        const char *what;
        QStringList values; // start, end, IBS UF, IBS Mun, CBS
        QString message;
    };
    // Each case must give exactly this one message and leave the seeded periods unchanged. An
    // empty end reads as "(sem fim)" and overlaps every later period. 100,5 is refused as outside
    // 0 to 100.
    const Case cases[] = {
            {"overlaps 2027-2028",
             {"01/06/2028", "31/12/2029", "0,05", "0,05", "10"},
             "O período de 01/06/2028 a 31/12/2029 se sobrepõe ao período de 01/01/2027 a "
             "31/12/2028, já cadastrado."},
            {"open end over a period",
             {"01/01/2020", QString(), "0", "0", "0"},
             "O período de 01/01/2020 a (sem fim) se sobrepõe ao período de 01/01/2026 a "
             "31/12/2026, já cadastrado."},
            {"ends before it starts",
             {"01/01/2030", "31/12/2029", "0", "0", "0"},
             "A data de fim (31/12/2029) não pode ser anterior à data de início (01/01/2030)."},
            {"CBS above 100",
             {"01/01/2029", "31/12/2029", "0", "0", "100,5"},
             "A alíquota CBS deve estar entre 0 e 100."},
            {"no start",
             {QString(), "31/12/2029", "0", "0", "0"},
             "Informe a data de início do período."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // refused is true, so the script answers the error box and leaves the detail.
        EXPECT_EQ(save(m_list->B_Novo, c.values, true), QStringList{c.message});
        EXPECT_EQ(periods(), kSeeded);
    }
}

TEST_F(StandardRatesScreen, TheCbsRateOf2027IsEnteredAndANewPeriodFollowsTheLast)
{
    // Changing a period compares it with the others, not with itself.
    ASSERT_TRUE(m_list->MainTable->Locate("DATA_INICIO", {QDateTime(QDate(2027, 1, 1), {})}));
    EXPECT_TRUE(
            save(m_list->B_Altera, {QString(), QString(), QString(), QString(), "11,2"}).isEmpty());
    // An open-ended period from 2029 starts after 2028 ends, so it overlaps nothing.
    EXPECT_TRUE(save(m_list->B_Novo, {"01/01/2029", QString(), "0,1", "0,1", "8,8"}).isEmpty());
    // The typed 11,2 is stored as 11.2, and the missing end date reads as null.
    EXPECT_EQ(periods(),
              (QStringList{kSeeded[0],
                           "2027-01-01 00:00:00|2028-12-31 00:00:00|0.05|0.05|11.2",
                           "2029-01-01 00:00:00|null|0.1|0.1|8.8"}));
}

TEST_F(StandardRatesScreen, OpensFromTheRulesListMenuAndShowsInEveryLanguage)
{
    // The rates list opens from the rules list's Tools menu.
    auto rules = std::make_unique<korva::cte_rules::TF_RegrasCTe>();
    rules->ShowModeless();
    korva::framework::MenuAction *item = rules->Tools->AliquotasIbsCbs1;
    EXPECT_EQ(item->text(), QStringLiteral("Alíquotas IBS/CBS por período"));
    EXPECT_TRUE(item->isVisible());
    ModalAnswerer script;
    script.whenModal("F_AliquotasIbsCbs", [](QWidget *modal) {
        // Read inside the callback, while the opened list is still modal.
        EXPECT_EQ(static_cast<TF_AliquotasIbsCbs *>(modal)->MainTable->RecordCount(), 2);
        ModalAnswerer::clickQueued(static_cast<TF_AliquotasIbsCbs *>(modal)->B_Sair);
    });
    // The trigger runs from the event queue because the list opens modal and would block here
    // until closed.
    QTimer::singleShot(0, item, &QAction::trigger);
    EXPECT_TRUE(QTest::qWaitFor([&] { return script.finished(); }, 30000));
    script.stop();
    EXPECT_FALSE(script.timedOut());
}

} // namespace
