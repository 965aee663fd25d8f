// The mass change of rules from a date, driven through its window: the
// fields ticked and typed with the detail screen's editors, the preview of
// each rule, and the write of every version or none.
#include "cte_rules/list/regrascte_tools.h"
#include "cte_rules/list/tf_alteracaolote.h"
#include "cte_rules/rule/ruleversions.h"
#include "framework/dbtableview.h"
#include "expectedrow.h"
#include "manyrules.h"
#include "rulescreens.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QProgressDialog>
#include <QTableView>

#include <set>

using korva::cte_rules::IbsCbs;
using korva::cte_rules::RuleVersions;
using korva::cte_rules::TF_AlteracaoLote;

namespace {

// The server's clock on 10/12/2026 at 10:00, whatever the day the test runs.
const QDate kToday(2026, 12, 10);
// The date a scheduled change takes effect in most tests; it lies after kToday, so a version
// starting on it leaves the rule in force untouched until then.
const QDate k2027(2027, 1, 1);
// The active rules of the demo that issue IBS/CBS at the full rates.
const std::set<int> kTaxed = {1, 2, 3, 4, 5, 7, 8, 10, 11};

class AlteracaoLote : public RegrasCTeScreens
{
public:
    // The server time is pinned before openScreens, so the screens opened afterwards see kToday;
    // the change window's date starts there, as FromTodaySavesTheRulesAsAnOrdinarySaveDoes checks.
    void SetUp() override
    {
        ScreenFixture::SetUp();
        keepOnlySoundDemoRules(*m_host);
        m_host.setServerTime(QDateTime(kToday, QTime(10, 0)));
        openScreens();
    }

    // Selects the rules' rows of the list, as a user picks them.
    void pick(const std::set<int> &ids)
    {
        // Selection works on the grid's rows while the ids come from the list's dataset, so the
        // row index of the dataset must match the grid's model row.
        auto *grid = m_list->grdRegrasCTeDBTableView1;
        auto &rules = *m_list->MainTable;
        const int key = rules.FieldByName(QStringLiteral("ID_CTE_REGRA")).Index();
        // Clearing first makes the selection exactly `ids`; a row left selected by the list would
        // otherwise join the change. Ids with no row are skipped without notice.
        grid->clearSelection();
        for (int row = 0; row < rules.RecordCount(); ++row)
            if (ids.count(rules.valueAt(row, key).toInt()))
                grid->selectionModel()->select(grid->model()->index(row, 0),
                                               QItemSelectionModel::Select
                                                       | QItemSelectionModel::Rows);
    }

    // The window once the list's button opened it; `act` runs inside it.
    void whenOpen(ModalAnswerer &script, std::function<void(TF_AlteracaoLote *)> act)
    {
        // Each call adds one step to the script for the window named F_AlteracaoLote; tests that
        // call it twice expect the window to come up again after a message box, and the second
        // step runs then.
        script.whenModal("F_AlteracaoLote",
                         [act](QWidget *modal) { act(static_cast<TF_AlteracaoLote *>(modal)); });
    }
    void openFromList(ModalAnswerer &script)
    {
        // The click is queued so the window's modal loop starts from the event loop that qWaitFor
        // runs, letting the script answer it; a direct click would block here until the window
        // closed. The wait allows 60 s, the same limit the tests give their scripts.
        ModalAnswerer::clickQueued(m_list->Tools->B_AlteracaoLote);
        EXPECT_TRUE(QTest::qWaitFor([&] { return script.finished(); }, 60000));
        script.stop();
        EXPECT_FALSE(script.timedOut());
    }

    // The 2027 rates of IBS and CBS typed, from 01/01/2027.
    static void type2027Rates(TF_AlteracaoLote *window)
    {
        // Values use a decimal comma, as the editors take them; typing a value also ticks its
        // field, so these three fields are the only ones the change touches.
        for (const auto &[edit, value] : {std::pair{"edtAliqIbsUf", "0,05"},
                                          std::pair{"edtAliqIbsMun", "0,05"},
                                          std::pair{"edtAliqCbs", "8,8"}})
            enterText(window->findChild<korva::framework::DbEdit *>(QLatin1String(edit)),
                      QLatin1String(value));
        window->edtVigenciaLote->setDate(k2027);
    }

    // The preview's rows as "rule|cells...".
    static QStringList preview(TF_AlteracaoLote *window)
    {
        // Columns follow the order the tests rely on: 0 the include tick, 1 the rule, 2 the
        // description, 3 to 5 the three rates as "before → after", 6 the result of the checks.
        QAbstractItemModel &model = *window->grdAlteracaoLote->model();
        QStringList rows;
        for (int row = 0; row < model.rowCount(); ++row) {
            QStringList cells;
            // Starting at column 1 drops the include tick, and column 2 is dropped below, so a row
            // reads as "1|0,10% → 0,05%|0,00% → 0,05%|0,90% → 8,80%|OK".
            for (int column = 1; column < model.columnCount(); ++column)
                if (column != 2) // the description
                    cells << model.index(row, column).data().toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    static double rateOn(int id, const QDate &day, const char *column)
    {
        // Reads the version in force on `day`; a column absent from the returned values becomes an
        // empty QVariant and so 0.0.
        return RuleVersions::valuesOn(id, day, IbsCbs::Present)
                .value(QLatin1String(column))
                .toDouble();
    }

    // Rules that have a version starting on `day`.
    static std::set<int> startingOn(const QDate &day, int lastRule = 12)
    {
        // Only rules 1 to `lastRule` are scanned; the default of 12 covers the demo rules the
        // tests compare.
        std::set<int> ids;
        for (int id = 1; id <= lastRule; ++id)
            for (const korva::cte_rules::RuleVersion &version : RuleVersions::of(id))
                if (version.start == day)
                    ids.insert(id);
        return ids;
    }
};

TEST_F(AlteracaoLote, SchedulesThe2027RatesOfTheTaxedRulesPreviewedFirst)
{
    // kTaxed is a std::set, so the expected rows below come out in ascending rule id, the order
    // the preview is compared in.
    pick(kTaxed);
    QStringList shown;
    QString summary;
    ModalAnswerer script(60000);
    whenOpen(script, [&](TF_AlteracaoLote *window) {
        type2027Rates(window);
        // Confirm stays off until a preview has run, so the window cannot write what the user has
        // not seen.
        EXPECT_FALSE(window->B_Confirmar->isEnabled()) << "nothing previewed yet";
        window->B_Visualizar->click();
        shown = preview(window);
        summary = window->txtResumo->text();
        ModalAnswerer::clickQueued(window->B_Confirmar);
    });
    script.answerBox(QMessageBox::Ok);
    openFromList(script);

    QStringList expected;
    for (int id : kTaxed)
        expected << QStringLiteral("%1|0,10% → 0,05%|0,00% → 0,05%|0,90% → 8,80%|OK").arg(id);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(summary, "9 regra(s) incluída(s) de 9; a alteração entra em vigor em 01/01/2027.");
    ASSERT_EQ(script.answeredTexts().size(), 1);
    EXPECT_EQ(script.answeredTexts()[0],
              "9 regra(s) alterada(s). A alteração entra em vigor em 01/01/2027.");

    EXPECT_EQ(startingOn(k2027), kTaxed);
    // The history has each version scheduled, with the three rates it changes.
    EXPECT_EQ(m_host.scalar("select count(*) from korva_fis.cte_regra_historico where tipo = 'N'")
                      .toInt(),
              3 * int(kTaxed.size()));
    // The history stores the numbers with a decimal point, unlike the editors' comma, and the
    // start of the version as midnight of 01/01/2027.
    EXPECT_TRUE(rowMatches(m_host.row("select valor_anterior, valor_novo, "
                                      "data_inicio_vigencia from korva_fis.cte_regra_historico "
                                      "where tipo = 'N' and id_cte_regra = 1 "
                                      "and coluna = 'ALIQUOTA_CBS'"),
                           {{"VALOR_ANTERIOR", "0.9"},
                            {"VALOR_NOVO", "8.8"},
                            {"DATA_INICIO_VIGENCIA", QDateTime(k2027, QTime(0, 0))}}));
    for (int id : kTaxed) {
        SCOPED_TRACE(id);
        EXPECT_DOUBLE_EQ(rateOn(id, k2027, "ALIQUOTA_IBS_UF"), 0.05);
        EXPECT_DOUBLE_EQ(rateOn(id, k2027, "ALIQUOTA_IBS_MUN"), 0.05);
        EXPECT_DOUBLE_EQ(rateOn(id, k2027, "ALIQUOTA_CBS"), 8.8);
        // The day before the new version still finds the old rate, so the schedule splits the
        // rule's history exactly at k2027.
        EXPECT_DOUBLE_EQ(rateOn(id, k2027.addDays(-1), "ALIQUOTA_CBS"), 0.9);
        // The rule in force stays as it is until the day comes.
        EXPECT_DOUBLE_EQ(stored(id, "ALIQUOTA_CBS").toDouble(), 0.9);
    }
}

// Rule 2 is changed in both the rule table and its versions table, so the bad code is present
// whichever of them the checks read.
TEST_F(AlteracaoLote, NamesTheRuleThatFailsAndWritesNothingUntilItIsUnticked)
{
    // Rule 2 holds an entry IPI code that is not registered.
    for (const char *table : {"korva_fis.cte_regra", "korva_fis.cte_regra_vigencia"})
        m_host->execute(QStringLiteral("update %1 set ent_sit_tributaria_ipi = '77' "
                                       "where id_cte_regra = 2")
                                .arg(QLatin1String(table)));
    pick(kTaxed);
    QString finding;
    // Starts non-empty so that, if the second step never runs, the check for an empty set fails
    // instead of passing.
    std::set<int> afterRefusal = {0};
    ModalAnswerer script(60000);
    whenOpen(script, [&](TF_AlteracaoLote *window) {
        type2027Rates(window);
        window->B_Visualizar->click();
        // Row 1 is rule 2, since the rows follow the ascending ids of kTaxed and rule 1 takes row
        // 0; column 6 holds the check's result.
        finding = window->grdAlteracaoLote->model()->index(1, 6).data().toString();
        ModalAnswerer::clickQueued(window->B_Confirmar);
    });
    script.answerBox(QMessageBox::Ok);
    whenOpen(script, [&](TF_AlteracaoLote *window) {
        // Read at the start of the second step, after the refused confirm and its message, so it
        // shows what the refusal left in the database.
        afterRefusal = startingOn(k2027);
        // The user unticks rule 2, the second row.
        QTableView *grid = window->grdAlteracaoLote;
        const QModelIndex include = grid->model()->index(1, 0);
        grid->scrollTo(include);
        const QRect cell = grid->visualRect(include);
        // The click lands 10 pixels inside the left edge of the include cell, where the tick sits,
        // instead of the centre of a wide column.
        QTest::mouseClick(grid->viewport(),
                          Qt::LeftButton,
                          {},
                          QPoint(cell.left() + 10, cell.center().y()));
        ModalAnswerer::clickQueued(window->B_Confirmar);
    });
    script.answerBox(QMessageBox::Ok);
    openFromList(script);

    EXPECT_EQ(finding, "Situação Tributária IPI inválida ou não cadastrada.");
    ASSERT_EQ(script.answeredTexts().size(), 2);
    EXPECT_TRUE(script.answeredTexts()[0].startsWith(
            "A regra 2 (TRANSPORTE ESTADUAL ESTAB. INDUSTRIAL) não passa nas verificações:"))
            << script.answeredTexts()[0].toStdString();
    // The refusal lists no rule at all, so one failing rule stops the whole batch and none of the
    // other eight is written.
    EXPECT_EQ(afterRefusal, std::set<int>{}) << "a refused change writes nothing";
    std::set<int> written = kTaxed;
    written.erase(2);
    EXPECT_EQ(startingOn(k2027), written);
    EXPECT_EQ(script.answeredTexts()[1],
              "8 regra(s) alterada(s). A alteração entra em vigor em 01/01/2027.");
}

// With the date left on today the change goes into the rule in force at once, and the message
// leaves out the sentence about when it takes effect.
TEST_F(AlteracaoLote, FromTodaySavesTheRulesAsAnOrdinarySaveDoes)
{
    pick({1, 3});
    ModalAnswerer script(60000);
    whenOpen(script, [&](TF_AlteracaoLote *window) {
        EXPECT_EQ(window->edtVigenciaLote->date(), kToday);
        enterText(window->findChild<korva::framework::DbEdit *>("edtAliqCbs"), "8,8");
        EXPECT_TRUE(window->tickOf("ALIQUOTA_CBS")->isChecked()) << "typing ticks the field";
        window->B_Visualizar->click();
        ModalAnswerer::clickQueued(window->B_Confirmar);
    });
    script.answerBox(QMessageBox::Ok);
    openFromList(script);

    ASSERT_EQ(script.answeredTexts().size(), 1);
    EXPECT_EQ(script.answeredTexts()[0], "2 regra(s) alterada(s).");
    for (int id = 1; id <= 12; ++id) {
        SCOPED_TRACE(id);
        const bool changed = id == 1 || id == 3;
        EXPECT_DOUBLE_EQ(stored(id, "ALIQUOTA_CBS").toDouble(),
                         changed ? 8.8 : (id == 6 || id == 9 ? 0 : 0.9));
        // For every rule the version in force today and the stored rule agree, whether it changed
        // or not.
        EXPECT_DOUBLE_EQ(rateOn(id, kToday, "ALIQUOTA_CBS"), stored(id, "ALIQUOTA_CBS").toDouble());
    }
    EXPECT_EQ(startingOn(kToday), (std::set<int>{1, 3}));
    EXPECT_DOUBLE_EQ(m_list->MainTable->FieldByName("ALIQUOTA_CBS").AsFloat(), 8.8)
            << "the list shows the rules again";
}

// Without a timeout argument the script uses ModalAnswerer's default limit. The preview is queued
// because the refusal comes in a message box, which the handler must return before it can be
// answered.
TEST_F(AlteracaoLote, RefusesAPreviewWithoutAFieldTicked)
{
    ModalAnswerer script;
    whenOpen(script,
             [](TF_AlteracaoLote *window) { ModalAnswerer::clickQueued(window->B_Visualizar); });
    script.answerBox(QMessageBox::Ok);
    // After the message the window is back and this step closes it, ending the script.
    whenOpen(script, [](TF_AlteracaoLote *window) { window->B_Sair->click(); });
    openFromList(script);
    EXPECT_EQ(script.answeredTexts(), QStringList{"Marque ao menos um campo a alterar."});
}

// Many rules: the checks and the write show their progress and stop when
// cancelled, writing nothing.
TEST_F(AlteracaoLote, CancelledWritesNothing)
{
    // With 2500 extra rules the checks and the write last long enough for their progress dialogs
    // to appear and be cancelled.
    fillWithRules(m_host->connection(), 2500);
    m_list->refresh();
    QString previewAfterCancel = QStringLiteral("<not seen>");
    ModalAnswerer script(60000);
    whenOpen(script, [](TF_AlteracaoLote *window) {
        enterText(window->findChild<korva::framework::DbEdit *>("edtAliqCbs"), "8,8");
        window->edtVigenciaLote->setDate(k2027);
        ModalAnswerer::clickQueued(window->B_Visualizar);
    });
    script.whenModal("dlgVerificacaoLote",
                     [](QWidget *modal) { static_cast<QProgressDialog *>(modal)->cancel(); });
    whenOpen(script, [&](TF_AlteracaoLote *window) {
        previewAfterCancel = QString::number(window->grdAlteracaoLote->model()->rowCount())
                             + (window->B_Confirmar->isEnabled() ? " enabled" : " disabled");
        ModalAnswerer::clickQueued(window->B_Visualizar);
    });
    // The second preview's progress dialog is let run to its end, so there are rows to confirm.
    script.whenModal("dlgVerificacaoLote", [](QWidget *) {});
    whenOpen(script,
             [](TF_AlteracaoLote *window) { ModalAnswerer::clickQueued(window->B_Confirmar); });
    script.whenModal("dlgGravacaoLote",
                     [](QWidget *modal) { static_cast<QProgressDialog *>(modal)->cancel(); });
    whenOpen(script, [](TF_AlteracaoLote *window) { window->B_Sair->click(); });
    openFromList(script);

    // On failure the windows the script saw are printed, to show where the sequence went astray.
    EXPECT_EQ(previewAfterCancel, "0 disabled") << script.seen().join(",").toStdString();
    // Only rules 1 to 40 are scanned here; the count below covers every rule by looking for any
    // version starting after the server's current time.
    EXPECT_EQ(startingOn(k2027, 40), std::set<int>{});
    EXPECT_EQ(m_host.scalar("select count(*) from korva_fis.cte_regra_vigencia "
                            "where data_inicio_vigencia > sysdate")
                      .toInt(),
              0);
}

} // namespace
