// A rule's versions on the screens: a change saved to take effect on a later
// day, the page "Vigências", the list's next version and what the history
// says of versions. The server's day is fixed on 15/12/2026.
#include "cte_rules/history/tf_historicoregra.h"
#include "cte_rules/rule/ruleversions.h"
#include "db/memtable.h"
#include "framework/core/languagedispatcher.h"
#include "framework/dbtableview.h"
#include "rulescreens.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QTabWidget>

using namespace korva::cte_rules;

namespace {

// Drives the rule list and its detail dialog through scripted modal answers to check dated
// versions of a rule. Each test first pins the server clock to kToday, so every date check on the
// screens and in RuleVersions compares against a fixed day rather than the machine's. A
// ModalAnswerer script is set up before run clicks the button that opens the modal dialog, and
// each step fires when its matching modal appears, in the order the steps were added. Afterwards
// stored reads the live rule row and versionValue reads a scheduled version, showing which of the
// two a save wrote.
const QDate kToday(2026, 12, 15);
// Seventeen days after kToday, so it passes the later-start check; the history test also makes it
// the server's day so that due versions get applied.
const QDate kNewYear(2027, 1, 1);

class RuleVersionScreens : public RegrasCTeScreens
{
public:
    // The clock is pinned before openScreens, so the screens opened afterwards see kToday; the
    // tests expect the start field of a rule to default to it.
    void SetUp() override
    {
        ScreenFixture::SetUp();
        fixServerDay(kToday);
        openScreens();
    }

    static QVariant versionValue(int id, const QDate &start, const char *column)
    {
        return RuleVersions::values(id, start, IbsCbs::Present).value(QLatin1String(column));
    }

    // Clicks the search button so the list is loaded, then moves the list's cursor to rule `id`,
    // which B_Altera then opens.
    void showRule(int id)
    {
        m_list->B_Localiza->click();
        ASSERT_TRUE(m_list->MainTable->Locate("ID_CTE_REGRA", {id}));
    }
    // The version start field of the detail dialog, found by its object name.
    QDateEdit *start() { return control<QDateEdit>("edtVigenciaInicio"); }
    // The page "Vigências" in front, on its `row`th line (newest first).
    void pickVersion(int row)
    {
        // The tab is brought to the front before the grid's current row is set, so the buttons
        // that depend on that row react while the page is shown.
        m_detail->pgcImpostos->setCurrentWidget(m_detail->tabVigencias);
        QTableView *grid = m_detail->grdVigencias;
        grid->setCurrentIndex(grid->model()->index(row, 0));
    }
    // The tests read column 0 as a version's start and column 1 as its end, which is empty for the
    // newest version.
    QString versionCell(int row, int column)
    {
        QTableView *grid = m_detail->grdVigencias;
        return grid->model()->data(grid->model()->index(row, column)).toString();
    }
    // The cast is unchecked, so every caller pairs it with the isQuestion matcher.
    static void answer(QMessageBox::StandardButton button, QWidget *modal)
    {
        static_cast<QMessageBox *>(modal)->button(button)->click();
    }
};

TEST_F(RuleVersionScreens, ALaterStartSavesAVersionAndLeavesTheRuleInForceAsItIs)
{
    showRule(1);
    // The rule's present state rate, kept to show that a save with a later start leaves it alone.
    const double stateIbs = stored(1, "ALIQUOTA_IBS_UF").toDouble();
    ModalAnswerer script;
    script.whenModal("F_RegrasCTeDetalhe", [this](QWidget *) {
        EXPECT_TRUE(start()->isVisibleTo(m_detail));
        EXPECT_TRUE(start()->isEnabled());
        // For a saved rule the start defaults to today and can be edited, unlike for a new rule.
        EXPECT_EQ(start()->date(), kToday);
        // A start after kToday makes the save write a version instead of the rule.
        start()->setDate(kNewYear);
        m_detail->pgcImpostos->setCurrentWidget(m_detail->tabIBSCBS);
        // Typed with a decimal comma: "0,05" is 0.05.
        enterText(control("edtAliqIbsUf"), "0,05");
        enterText(control("edtAliqIbsMun"), "0,05");
        // Queued, so the save and the message box it opens run after this step has returned.
        ModalAnswerer::clickQueued(m_detail->B_Grava);
    });
    // Answers the single information box of the save, whose text is checked next.
    script.answerBox(QMessageBox::Ok);
    run(script, m_list->B_Altera);
    EXPECT_EQ(script.answeredTexts(),
              QStringList{QStringLiteral("A alteração entra em vigor em 01/01/2027.")});

    // The rule row keeps its old rate; the new rates live only in the version from kNewYear.
    EXPECT_DOUBLE_EQ(stored(1, "ALIQUOTA_IBS_UF").toDouble(), stateIbs);
    EXPECT_DOUBLE_EQ(versionValue(1, kNewYear, "ALIQUOTA_IBS_UF").toDouble(), 0.05);
    EXPECT_DOUBLE_EQ(versionValue(1, kNewYear, "ALIQUOTA_IBS_MUN").toDouble(), 0.05);
    // Columns that were not typed carry over unchanged into the version.
    EXPECT_EQ(versionValue(1, kNewYear, "DESCRICAO"), stored(1, "DESCRICAO"));
    // The list was read again: the rule shows its next version.
    ASSERT_TRUE(m_list->MainTable->Locate("ID_CTE_REGRA", {1}));
    // The start of the scheduled version, shown as dd/MM/yyyy.
    EXPECT_EQ(row("PROXIMA_VIGENCIA").DisplayText(), QStringLiteral("01/01/2027"));
    // The list row still shows the rate in force, not the scheduled one.
    EXPECT_EQ(row("ALIQUOTA_IBS_UF").AsFloat(), stateIbs);
}

TEST_F(RuleVersionScreens, AStartBeforeTodayOrAFailedCheckWritesNothing)
{
    showRule(1);
    const QString description = stored(1, "DESCRICAO").toString();
    // Count before, to show that neither failed save adds a version.
    const size_t versions = RuleVersions::of(1).size();
    ModalAnswerer script;
    script.whenModal("F_RegrasCTeDetalhe", [this](QWidget *) {
        enterText(control("edtDescricao"), "OUTRA");
        // Yesterday, 14/12/2026, which the start check refuses.
        start()->setDate(kToday.addDays(-1));
        ModalAnswerer::clickQueued(m_detail->B_Grava);
    });
    script.answerBox(QMessageBox::Ok);
    // Still open, values kept: a later start meets the save checks.
    script.then([this](QWidget *modal) { return detailUp(modal); },
                [this](QWidget *) {
                    // The dialog stayed open with the typed description still in its row.
                    EXPECT_EQ(row("DESCRICAO").AsString(), QStringLiteral("OUTRA"));
                    start()->setDate(kNewYear);
                    // An empty description with a valid start shows the description check still
                    // runs when the save would write a version.
                    enterText(control("edtDescricao"), "");
                    ModalAnswerer::clickQueued(m_detail->B_Grava);
                });
    script.answerBox(QMessageBox::Ok);
    script.then([this](QWidget *modal) { return detailUp(modal); },
                [this](QWidget *) { ModalAnswerer::clickQueued(m_detail->B_Sair); });
    // The question on leaving with unsaved edits is answered No, so nothing is written on the way
    // out.
    script.then(isQuestion, [](QWidget *modal) { answer(QMessageBox::No, modal); });
    run(script, m_list->B_Altera);
    // One box per failed save, in the order they were shown.
    ASSERT_EQ(script.answeredTexts().size(), 2);
    EXPECT_EQ(script.answeredTexts()[0],
              QStringLiteral("A vigência não pode começar antes de hoje."));
    EXPECT_EQ(script.answeredTexts()[1],
              QStringLiteral("ATENÇÃO! É necessário informar a Descrição, por favor verifique."));
    // Neither the rule nor its versions changed.
    EXPECT_EQ(stored(1, "DESCRICAO").toString(), description);
    EXPECT_EQ(RuleVersions::of(1).size(), versions);
}

TEST_F(RuleVersionScreens, AFutureVersionOpensIsChangedAndDeletedAStartedOneIsNot)
{
    // Rule 1 gets a version from kNewYear with a state IBS rate of 0.05 and every other column as
    // in force today.
    scheduleVersion(1, kNewYear, {{"ALIQUOTA_IBS_UF", 0.05}});
    showRule(1);
    const double cbs = stored(1, "ALIQUOTA_CBS").toDouble();
    ModalAnswerer script;
    script.whenModal("F_RegrasCTeDetalhe", [this](QWidget *) {
        // At least the future version and the one in force.
        ASSERT_GE(m_detail->grdVigencias->model()->rowCount(), 2);
        EXPECT_EQ(versionCell(0, 0), QStringLiteral("01/01/2027"));
        EXPECT_EQ(versionCell(0, 1), QString());
        // The version in force ends 31/12/2026, the day before the next one starts; the newest has
        // no end.
        EXPECT_EQ(versionCell(1, 1), QStringLiteral("31/12/2026"));
        pickVersion(1);
        // The version already started, row 1, can be neither opened nor deleted.
        EXPECT_FALSE(m_detail->btnAbrirVigencia->isEnabled());
        EXPECT_FALSE(m_detail->btnExcluirVigencia->isEnabled());
        pickVersion(0);
        ASSERT_TRUE(m_detail->btnAbrirVigencia->isEnabled());
        EXPECT_TRUE(m_detail->btnExcluirVigencia->isEnabled());
        // Opening loads the version into the dialog: its start and its rate replace the rule's.
        m_detail->btnAbrirVigencia->click();
        EXPECT_EQ(start()->date(), kNewYear);
        EXPECT_DOUBLE_EQ(row("ALIQUOTA_IBS_UF").AsFloat(), 0.05);
        m_detail->pgcImpostos->setCurrentWidget(m_detail->tabIBSCBS);
        // Written into the same version, whose IBS rate of 0.05 stays as it was.
        enterText(control("edtAliqCbs"), "0,5");
        ModalAnswerer::clickQueued(m_detail->B_Grava);
    });
    script.answerBox(QMessageBox::Ok);
    run(script, m_list->B_Altera);
    EXPECT_DOUBLE_EQ(versionValue(1, kNewYear, "ALIQUOTA_CBS").toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(versionValue(1, kNewYear, "ALIQUOTA_IBS_UF").toDouble(), 0.05);
    // The rule itself keeps its CBS rate.
    EXPECT_DOUBLE_EQ(stored(1, "ALIQUOTA_CBS").toDouble(), cbs);

    // Deleted after the question; a No keeps it.
    ModalAnswerer remove;
    remove.whenModal("F_RegrasCTeDetalhe", [this](QWidget *) {
        pickVersion(0);
        ModalAnswerer::clickQueued(m_detail->btnExcluirVigencia);
    });
    // The first delete is refused with No, and the version is still listed.
    remove.then(isQuestion, [](QWidget *modal) { answer(QMessageBox::No, modal); });
    remove.then([this](QWidget *modal) { return detailUp(modal); },
                [this](QWidget *) {
                    EXPECT_EQ(versionCell(0, 0), QStringLiteral("01/01/2027"));
                    ModalAnswerer::clickQueued(m_detail->btnExcluirVigencia);
                });
    // The second delete is confirmed.
    remove.then(isQuestion, [](QWidget *modal) { answer(QMessageBox::Yes, modal); });
    remove.then([this](QWidget *modal) { return detailUp(modal); },
                [this](QWidget *) {
                    // The top row is again the version in force, open-ended.
                    EXPECT_NE(versionCell(0, 0), QStringLiteral("01/01/2027"));
                    EXPECT_EQ(versionCell(0, 1), QString());
                    ModalAnswerer::clickQueued(m_detail->B_Sair);
                });
    run(remove, m_list->B_Altera);
    // No values are left stored for kNewYear.
    EXPECT_TRUE(RuleVersions::values(1, kNewYear, IbsCbs::Present).isEmpty());
}

TEST_F(RuleVersionScreens, ANewRuleTakesEffectTheDayItIsSaved)
{
    ModalAnswerer script;
    script.whenModal("F_RegrasCTeDetalhe", [this](QWidget *) {
        EXPECT_EQ(start()->date(), kToday);
        // A new rule starts on the day it is saved, so its start cannot be edited and it has no
        // versions to list.
        EXPECT_FALSE(start()->isEnabled());
        EXPECT_EQ(m_detail->grdVigencias->model()->rowCount(), 0);
        ModalAnswerer::clickQueued(m_detail->B_Sair);
    });
    script.then(isQuestion, [](QWidget *modal) { answer(QMessageBox::No, modal); });
    // Opened through B_Novo instead of B_Altera.
    run(script, m_list->B_Novo);
}

TEST_F(RuleVersionScreens, TheListShowsTheNearestFutureVersionSortsAndFiltersByIt)
{
    // Rule 2 gets two future versions, scheduled out of date order; rule 3 gets one on 20/12/2026;
    // rule 1 gets none.
    scheduleVersion(2, QDate(2027, 6, 1), {});
    scheduleVersion(2, kNewYear, {});
    scheduleVersion(3, QDate(2026, 12, 20), {});
    m_list->B_Localiza->click();
    const auto nextOf = [this](int id) {
        EXPECT_TRUE(m_list->MainTable->Locate("ID_CTE_REGRA", {id}));
        return row("PROXIMA_VIGENCIA").DisplayText();
    };
    EXPECT_EQ(nextOf(1), QString());
    // The nearest of rule 2's versions is shown, not the one scheduled first.
    EXPECT_EQ(nextOf(2), QStringLiteral("01/01/2027"));
    EXPECT_EQ(nextOf(3), QStringLiteral("20/12/2026"));
    // A date-time field, so sorting and filtering compare dates rather than text.
    EXPECT_EQ(row("PROXIMA_VIGENCIA").DataType(), korva::db::FieldType::DateTime);

    // A title click sorts by it: rules without one first, then 20/12, 01/01.
    auto *grid = m_list->grdRegrasCTeDBTableView1;
    QHeaderView *header = grid->horizontalHeader();
    // Finds the grid column bound to PROXIMA_VIGENCIA; it must exist and be shown.
    int column = 0;
    while (column < header->count()
           && grid->fieldAt(column)->FieldName() != QLatin1String("PROXIMA_VIGENCIA"))
        ++column;
    ASSERT_LT(column, header->count());
    ASSERT_FALSE(header->isSectionHidden(column));
    EXPECT_EQ(grid->model()->headerData(column, Qt::Horizontal).toString(),
              QStringLiteral("Próxima vigência"));
    // The last column: scrolled to, as a user would.
    grid->scrollTo(grid->model()->index(0, column));
    // Clicks 5 pixels into the section, inside the title and clear of its left edge.
    QTest::mouseClick(header->viewport(),
                      Qt::LeftButton,
                      {},
                      QPoint(header->sectionViewportPosition(column) + 5, 5));
    // The title click puts the ORDER BY on the last line of the list's SQL.
    EXPECT_EQ(m_list->MainTable->SQL().last(), QStringLiteral("ORDER BY \"PROXIMA_VIGENCIA\" ASC"));
    QStringList order;
    // Rules without a next version are skipped, leaving the dated ones in ascending order: 3
    // (20/12/2026) before 2 (01/01/2027).
    for (m_list->MainTable->First(); !m_list->MainTable->Eof(); m_list->MainTable->Next())
        if (!row("PROXIMA_VIGENCIA").IsNull())
            order << row("ID_CTE_REGRA").AsString();
    EXPECT_EQ(order, (QStringList{"3", "2"}));

    // What the filter writes for a date criterion.
    korva::db::Query filtered;
    filtered.setDatabaseName(korva::db::kDatabaseAlias);
    // The list query built with the version table, so that the PROXIMA_VIGENCIA column exists.
    filtered.SQL() = RegraCTeSql::listQuery(IbsCbs::Present, VersionTable::Present);
    // Only rule 2's next version is 01/01/2027; rule 3's is 20/12/2026 and rule 1 has none.
    filtered.SQL() << "WHERE PROXIMA_VIGENCIA = TO_DATE('01/01/2027', 'DD/MM/YYYY')";
    filtered.Open();
    ASSERT_EQ(filtered.RecordCount(), 1);
    EXPECT_EQ(filtered.FieldByName("ID_CTE_REGRA").AsInteger(), 2);
}

TEST_F(RuleVersionScreens, TheHistoryNamesEachKindOfVersionChangeWithItsStart)
{
    // Sets the session user that the history entries are recorded under.
    m_host->writeSessionUser(QStringLiteral("ANA.FISCAL"));
    scheduleVersion(4, kNewYear, {{"ALIQUOTA_IBS_UF", 0.05}});
    // The same start scheduled twice, so the second schedule is recorded as a change of that
    // version, 0.05 to 0.07.
    scheduleVersion(4, kNewYear, {{"ALIQUOTA_IBS_UF", 0.07}});
    scheduleVersion(4, QDate(2027, 2, 1), {});
    // A version scheduled and removed, which is recorded as scheduled and then deleted.
    RuleVersions::remove(4, QDate(2027, 2, 1), IbsCbs::Present);
    fixServerDay(kNewYear);
    // With the clock at 01/01/2027 the version is due, and applyDue puts it in force, giving the
    // first expected entry.
    RuleVersions::applyDue(IbsCbs::Present);

    // The expected first operations in each language, newest first.
    const struct
    {
        int language;
        QStringList operations;
    } cases[] = {
            {korva::framework::LanguageDispatcher::Portuguese,
             {"Vigência 01/01/2027",
              "Vigência excluída 01/02/2027",
              "Vigência agendada 01/02/2027",
              "Vigência alterada 01/01/2027",
              "Vigência agendada 01/01/2027"}},
            {korva::framework::LanguageDispatcher::English,
             {"In force from 01/01/2027",
              "Version deleted 01/02/2027",
              "Version scheduled 01/02/2027",
              "Version changed 01/01/2027",
              "Version scheduled 01/01/2027"}},
    };
    for (const auto &c : cases) {
        korva::framework::LanguageDispatcher dispatcher;
        // A dispatcher for each language is made main while the history is shown, and cleared
        // before it goes out of scope.
        korva::framework::LanguageDispatcher::setMain(&dispatcher);
        dispatcher.setActiveLanguage(c.language);
        TF_HistoricoRegra history;
        QStringList operations;
        ModalAnswerer script;
        script.whenModal("F_HistoricoRegra", [&](QWidget *) {
            korva::db::MemTable &rows = *history.Q_Historico;
            for (rows.First(); !rows.Eof(); rows.Next())
                if (!rows.FieldByName("OPERACAO").IsNull())
                    operations << rows.FieldByName("OPERACAO").AsString();
            ModalAnswerer::clickQueued(history.B_Sair);
        });
        history.Mostra(4, QStringLiteral("CARGA FRACIONADA"));
        korva::framework::LanguageDispatcher::setMain(nullptr);
        // Entries past the expected ones are not compared.
        EXPECT_EQ(operations.mid(0, c.operations.size()), c.operations);
    }
}

} // namespace

namespace {

TEST_F(RuleVersionScreens, WithoutVersionsInTheHostSchemaTheScreensWorkAsBefore)
{
    // The list is destroyed before the view and the table are dropped, then the screens are opened
    // again without them.
    m_list.reset();
    m_host->execute("DROP VIEW KORVA_FIS.V_CTE_REGRA_VIGENCIA");
    m_host->execute("DROP TABLE KORVA_FIS.CTE_REGRA_VIGENCIA");
    openScreens();
    // Without the table the list uses the query form that takes no version table, and it has no
    // next-version field.
    EXPECT_EQ(m_list->MainTable->SQL(), RegraCTeSql::listQuery(IbsCbs::Present));
    EXPECT_EQ(m_list->MainTable->FindField("PROXIMA_VIGENCIA"), nullptr);
    showRule(1);
    ModalAnswerer script;
    script.whenModal("F_RegrasCTeDetalhe", [this](QWidget *) {
        // Neither the start field nor the Vigências tab is shown.
        EXPECT_FALSE(start()->isVisibleTo(m_detail));
        EXPECT_FALSE(m_detail->pgcImpostos->isTabVisible(
                m_detail->pgcImpostos->indexOf(m_detail->tabVigencias)));
        enterText(control("edtDescricao"), "SEM VIGENCIAS");
        ModalAnswerer::clickQueued(m_detail->B_Grava);
    });
    run(script, m_list->B_Altera);
    // No message box appeared at all; any texts that did are joined into the failure message.
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join('|').toStdString();
    // The save wrote straight to the rule.
    EXPECT_EQ(stored(1, "DESCRICAO").toString(), QStringLiteral("SEM VIGENCIAS"));
}

} // namespace
