// The IBS/CBS page of the rule detail screen, driven through its widgets:
// the exit checks of its codes, the rates each situation opens, the checks
// before saving, the question about a rule without IBS/CBS, the languages,
// and a host schema without the IBS/CBS objects.
#include "cte_rules/ibscbstexts.h"
#include "earlierschema.h"
#include "framework/core/languagedispatcher.h"
#include "framework/dbtableview.h"
#include "framework/dbtext.h"
#include "rulescreens.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

#include <QTimer>

#include <functional>
#include <ostream>
#include <memory>

using namespace korva::cte_rules;
using korva::framework::DbEdit;
using korva::framework::LanguageDispatcher;

namespace {

// Edit names of the three rates and the three deferrals, in the same order: IBS UF, IBS municipal,
// CBS.
const char *const kRates[] = {"edtAliqIbsUf", "edtAliqIbsMun", "edtAliqCbs"};
const char *const kDeferrals[] = {"edtDifIbsUf", "edtDifIbsMun", "edtDifCbs"};

class IbsCbsPage : public RegrasCTeScreens
{
protected:
    // The codes every rule needs, typed on the first page.
    void typeRequired(const QString &description)
    {
        enterText(control("edtDescricao"), description);
        enterText(control("edtSitTritutaria"), "00");
        enterText(control("edtCfop"), "5353");
        enterText(control("edtSitTribPis"), "01");
    }
    // Brings the IBS/CBS tab to the front so that its edits can take focus and run their exit
    // checks.
    void showPage() { m_detail->pgcImpostos->setCurrentWidget(m_detail->tabIBSCBS); }
    // Text of a label on the screen, found by object name; the page shows its code descriptions
    // and computed rates this way.
    QString shown(const char *text) { return control<QLabel>(text)->text(); }
    bool isQuestionAboutIbsCbs(QWidget *modal)
    {
        // qobject_cast gives null for any modal that is not a QMessageBox, so other windows never
        // match. The text is compared in the active language.
        auto *box = qobject_cast<QMessageBox *>(modal);
        return box && box->text() == ibsCbsText(IbsCbsText::SaveWithoutIbsCbs);
    }
    static std::function<void(QWidget *)> answer(QMessageBox::StandardButton button)
    {
        // The cast is unchecked, so this handler must only follow a predicate that has already
        // seen a QMessageBox.
        return [button](QWidget *modal) {
            static_cast<QMessageBox *>(modal)->button(button)->click();
        };
    }
    // Leaves the screen without saving.
    void leave(ModalAnswerer &script)
    {
        // Exit is clicked from the event loop, and the leaving question is answered No so that
        // nothing is saved.
        ModalAnswerer::clickQueued(m_detail->B_Sair);
        script.then(isQuestion, answer(QMessageBox::No));
    }

    // What the user does, then what the test looks at once the detail
    // screen is back. The doing runs from the screen's event loop, where
    // the message boxes it raises are answered.
    struct Turn
    {
        // Runs inside the detail screen's event loop; may raise message boxes, which the script
        // answers.
        std::function<void()> act;
        // Runs once the detail screen is the modal again after the act.
        std::function<void()> check;
    };
    // Plays the turns on a new rule, then leaves it with `last` (which may
    // save and close the screen).
    void play(ModalAnswerer &script, std::vector<Turn> turns, std::function<void()> last)
    {
        // Index of the last turn whose act has returned. It starts at -1, so no turn's check can
        // match before the first act has run. Shared so that every copy of the lambdas sees the
        // same counter and turns.
        auto played = std::make_shared<int>(-1);
        auto all = std::make_shared<std::vector<Turn>>(std::move(turns));
        const auto start = [this, played, all](int turn) {
            // The act is queued on m_detail with a zero delay, so it runs from the screen's loop
            // after the current handler returns. It is marked played only once it has finished,
            // including any boxes it raised.
            QTimer::singleShot(0, m_detail, [played, all, turn] {
                (*all)[size_t(turn)].act();
                *played = turn;
            });
        };
        // The detail screen's first showing starts turn 0.
        script.whenModal("F_RegrasCTeDetalhe", [start](QWidget *) { start(0); });
        // One handler per turn, matching when the detail screen is up again and that turn's act
        // has returned. It runs the check, then starts the next turn or calls last. For example,
        // with two turns: open → act 0 → check 0 → act 1 → check 1 → last.
        for (int turn = 0; turn < int(all->size()); ++turn)
            script.then([this, played, turn](
                                QWidget *modal) { return detailUp(modal) && *played == turn; },
                        [all, start, last, turn](QWidget *) {
                            (*all)[size_t(turn)].check();
                            if (turn + 1 < int(all->size()))
                                start(turn + 1);
                            else
                                last();
                        });
        // Clicking New on the list opens the detail screen on a new rule, and the script drives
        // the rest.
        run(script, m_list->B_Novo);
    }
};

struct ExitCase
{
    const char *situation;
    const char *classification; // null: not typed
    IbsCbsText message;
    // Whether the exit check must tell a message, keep the focus and leave the code as typed.
    bool refused;
};

TEST_F(IbsCbsPage, CodesAreCheckedOnLeavingAndTheClassificationsReductionsShown)
{
    // The cases run in order on one rule, each starting from what the last left. The final two are
    // accepted, so the rule ends with 200 and 200050 for the reduction turn.
    const ExitCase cases[] = {
            {"999", nullptr, IbsCbsText::UnknownSituation, true},
            {"000", "999999", IbsCbsText::UnknownClassification, true},
            {"000", "410004", IbsCbsText::ClassificationOfAnotherSituation, true},
            {"000", "000003", IbsCbsText::ClassificationNotForCte, true},
            {"410", "410004", {}, false},
            {"200", "200050", {}, false},
    };
    ModalAnswerer script;
    // Count of messages told before each act. Captured by reference, so each check sees only what
    // its own act raised.
    qsizetype before = 0;
    std::vector<Turn> turns;
    for (const ExitCase &c : cases) {
        // The edit expected to refuse: the classification when one is typed, otherwise the
        // situation.
        DbEdit *typed = control(c.classification ? "edtClassTrib" : "edtCstIbsCbs");
        turns.push_back(
                {[&, c] {
                     showPage();
                     // A code refused before is still in its edit: mend it first.
                     if (m_detail->focusWidget() == control("edtCstIbsCbs"))
                         enterText(control("edtCstIbsCbs"), "000");
                     // A refused classification is emptied, so the next case's situation does not
                     // meet it.
                     if (m_detail->focusWidget() == control("edtClassTrib"))
                         enterText(control("edtClassTrib"), "");
                     before = script.texts().size();
                     enterText(control("edtCstIbsCbs"), c.situation);
                     if (c.classification)
                         enterText(control("edtClassTrib"), c.classification);
                 },
                 [&, c, typed] {
                     SCOPED_TRACE(std::string(c.situation) + " "
                                  + (c.classification ? c.classification : ""));
                     // Only the messages told since this turn's act began.
                     const QStringList told = script.texts().mid(before);
                     // An accepted code tells nothing and fills the classification's description
                     // label.
                     if (!c.refused) {
                         EXPECT_TRUE(told.isEmpty()) << told.join('|').toStdString();
                         EXPECT_FALSE(shown("txtClassTrib").isEmpty());
                         return;
                     }
                     // A refused code tells exactly one message, the case's text in the active
                     // language.
                     EXPECT_EQ(told, QStringList{ibsCbsText(c.message)});
                     // The focus goes back to the refused code, which stays as typed.
                     EXPECT_EQ(m_detail->focusWidget(), typed);
                     EXPECT_EQ(typed->text(),
                               QLatin1String(c.classification ? c.classification : c.situation));
                     // Unknown codes must leave their description empty. The other refusals
                     // concern registered codes, so their labels are not checked.
                     if (c.message == IbsCbsText::UnknownSituation
                         || c.message == IbsCbsText::UnknownClassification) {
                         EXPECT_TRUE(shown(c.classification ? "txtClassTrib" : "txtCstIbsCbs")
                                             .isEmpty());
                     }
                 }});
    }
    // 200050 takes 40% off both rates.
    turns.push_back({[&] {
                         // The rates are typed with a decimal comma, as the screen shows them.
                         enterText(control("edtAliqIbsUf"), "0,1");
                         enterText(control("edtAliqCbs"), "0,9");
                     },
                     [&] {
                         // 200050 is still in place, and its 40% comes off both rates: 0,1 × 0,60
                         // = 0,06 and 0,9 × 0,60 = 0,54.
                         EXPECT_EQ(shown("txtRedIbs"), QStringLiteral("40,00%"));
                         EXPECT_EQ(shown("txtRedCbs"), QStringLiteral("40,00%"));
                         EXPECT_EQ(shown("txtAliqEfetIbsUf"), QStringLiteral("0,06%"));
                         EXPECT_EQ(shown("txtAliqEfetCbs"), QStringLiteral("0,54%"));
                     }});
    // Clearing the classification removes the reduction, so the effective CBS is the 0,90 typed.
    turns.push_back({[&] { enterText(control("edtClassTrib"), ""); },
                     [&] {
                         EXPECT_TRUE(shown("txtRedIbs").isEmpty());
                         EXPECT_EQ(shown("txtAliqEfetCbs"), QStringLiteral("0,90%"));
                     }});
    // Leaves without saving once the last check has run.
    play(script, std::move(turns), [&] { leave(script); });
}

struct IndicatorCase
{
    const char *situation;
    bool ratesOpen;    // "tributacao" S
    bool deferralOpen; // "diferimento" S
};

TEST_F(IbsCbsPage, RatesOpenWhereTheSituationTaxesAndDeferralWhereItDefers)
{
    // "999" (unknown) and "" open nothing. Of all the cases, only 999 tells a message, as the
    // assertion after the run shows.
    const IndicatorCase cases[] = {{"000", true, false},
                                   {"510", true, true},
                                   {"515", true, true},
                                   {"410", false, false},
                                   {"620", false, false},
                                   {"999", false, false},
                                   {"", false, false}};
    // The main-table field bound to an edit, so values can be set and read in the record directly,
    // without typing. It returns a reference into the table.
    const auto rate = [this](const char *edit) -> korva::db::Field & {
        return m_list->MainTable->FieldByName(control(edit)->dataField());
    };
    ModalAnswerer script;
    std::vector<Turn> turns;
    for (const IndicatorCase &c : cases)
        turns.push_back(
                {[&, c] {
                     showPage();
                     // Values that closing must turn into 0.
                     for (const auto *edits : {&kRates, &kDeferrals})
                         for (const char *edit : *edits)
                             rate(edit).setAsFloat(5);
                     // Typing the situation runs its exit check, which opens or closes the edits
                     // and zeroes closed values.
                     enterText(control("edtCstIbsCbs"), c.situation);
                 },
                 [&, c] {
                     SCOPED_TRACE(*c.situation ? c.situation : "(empty)");
                     // In each group, every edit is read-only exactly when closed. Closed values
                     // come back as 0, and open ones keep the 5 set above.
                     for (const auto &[edits, open] :
                          {std::pair{&kRates, c.ratesOpen}, std::pair{&kDeferrals, c.deferralOpen}})
                         for (const char *edit : *edits) {
                             EXPECT_EQ(control(edit)->isReadOnly(), !open) << edit;
                             EXPECT_DOUBLE_EQ(rate(edit).AsFloat(), open ? 5 : 0) << edit;
                         }
                 }});
    play(script, std::move(turns), [&] { leave(script); });
    EXPECT_EQ(script.texts(), QStringList{ibsCbsText(IbsCbsText::UnknownSituation)});
}

struct SaveCase
{
    const char *name;
    std::function<void(IbsCbsPage &)> prepare; // typed before Save, on a rule that passes
    QList<IbsCbsText> messages;                // told from Save on
    // Name of the control that must hold the focus after the refused save.
    const char *focused;
    std::function<void(IbsCbsPage &)> mend; // typed after, so that the rule passes again
};

TEST_F(IbsCbsPage, SaveStopsAtEachIbsCbsCheckWithItsMessageAndFocus)
{
    // The rule count before the test, so each refused Save can be shown to write nothing.
    const int seeded = ruleCount();
    // Returns an action that types the given text into the named edit.
    const auto type = [](const char *edit, const char *text) {
        return [edit, text](IbsCbsPage &page) { page.enterText(page.control(edit), text); };
    };
    // Types the situation first and then the classification.
    const auto typeCodes = [type](const char *situation, const char *classification) {
        return [=](IbsCbsPage &page) {
            type("edtCstIbsCbs", situation)(page);
            type("edtClassTrib", classification)(page);
        };
    };
    // The cases run in order on one new rule. Each one's mend is applied before the next one's
    // prepare, so every case starts from a rule that would pass.
    const std::vector<SaveCase> cases = {
            {"SituationWithoutClassification",
             type("edtClassTrib", ""),
             {IbsCbsText::MissingClassification},
             "edtClassTrib",
             type("edtClassTrib", "000001")},
            {"CbsRateAbove100",
             type("edtAliqCbs", "100,01"),
             {IbsCbsText::CbsRateRange},
             "edtAliqCbs",
             type("edtAliqCbs", "0,9")},
            // 510 defers. Its 510001, not for the CT-e, holds the focus: Save runs
            // its exit check, then the range check stops the save first.
            {"DeferralAbove100",
             [=](IbsCbsPage &page) {
                 typeCodes("510", "")(page);
                 type("edtDifCbs", "100,5")(page);
                 type("edtClassTrib", "510001")(page);
             },
             {IbsCbsText::ClassificationNotForCte, IbsCbsText::CbsDeferralRange},
             "edtDifCbs",
             [=](IbsCbsPage &page) {
                 // Clears the deferral before the situation goes back to 000, then restores the
                 // passing classification.
                 type("edtDifCbs", "0")(page);
                 typeCodes("000", "000001")(page);
             }},
            // A refused code still in its edit: its exit check tells, the save stops.
            {"UnknownSituationInItsEdit",
             type("edtCstIbsCbs", "999"),
             {IbsCbsText::UnknownSituation},
             "edtCstIbsCbs",
             type("edtCstIbsCbs", "000")},
            {"ClassificationOfAnotherSituation",
             type("edtClassTrib", "410004"),
             {IbsCbsText::ClassificationOfAnotherSituation},
             "edtClassTrib",
             type("edtClassTrib", "000001")},
            {"ClassificationNotForCte",
             type("edtClassTrib", "000003"),
             {IbsCbsText::ClassificationNotForCte},
             "edtClassTrib",
             type("edtClassTrib", "000001")},
    };

    qsizetype before = 0;
    ModalAnswerer script;
    std::vector<Turn> turns;
    for (size_t i = 0; i < cases.size(); ++i)
        turns.push_back({[&, i] {
                             // The first turn fills everything a passing rule needs: the required
                             // codes, 000 with 000001, and rates of 0,1 and 0,9.
                             if (i == 0) {
                                 typeRequired("frete com ibs");
                                 showPage();
                                 typeCodes("000", "000001")(*this);
                                 type("edtAliqIbsUf", "0,1")(*this);
                                 type("edtAliqCbs", "0,9")(*this);
                             } else {
                                 // Later turns first undo the previous case.
                                 cases[i - 1].mend(*this);
                             }
                             cases[i].prepare(*this);
                             // Taken before Save, so the check sees only the messages from Save
                             // onwards.
                             before = script.texts().size();
                             // Save is clicked directly inside the act. Any boxes it raises are
                             // answered by the script while the click runs.
                             m_detail->B_Grava->click();
                         },
                         [&, i] {
                             const SaveCase &c = cases[i];
                             SCOPED_TRACE(c.name);
                             QStringList told;
                             for (IbsCbsText message : c.messages)
                                 told << ibsCbsText(message);
                             // The messages must match exactly and in order; for example,
                             // DeferralAbove100 tells ClassificationNotForCte and then
                             // CbsDeferralRange.
                             EXPECT_EQ(script.texts().mid(before), told);
                             EXPECT_EQ(m_detail->focusWidget(), control(c.focused));
                             // A refused save writes no rule.
                             EXPECT_EQ(ruleCount(), seeded);
                         }});
    // Mended, the rule is saved and the screen closes.
    play(script, std::move(turns), [&] {
        // The final Save is queued on the screen's loop after the last mend. It passes and closes
        // the screen, so run() returns.
        QTimer::singleShot(0, m_detail, [&] {
            cases.back().mend(*this);
            before = script.texts().size();
            m_detail->B_Grava->click();
        });
    });
    // The passing save tells nothing and adds exactly one rule.
    EXPECT_EQ(script.texts().mid(before), QStringList{});
    EXPECT_EQ(ruleCount(), seeded + 1);
}

TEST_F(IbsCbsPage, ARuleWithoutIbsCbsIsSavedOnlyWhenTheUserSaysSo)
{
    const int seeded = ruleCount();
    ModalAnswerer script;
    // Only the required fields are typed, leaving the IBS/CBS situation empty, and Save is queued.
    script.whenModal("F_RegrasCTeDetalhe", [&](QWidget *) {
        typeRequired("frete sem ibs");
        ModalAnswerer::clickQueued(m_detail->B_Grava);
    });
    // Outside the Simples Nacional the question says the CT-e would be rejected.
    script.then(
            [](QWidget *modal) {
                // The predicate matches by the exact Portuguese text, the default language of
                // these tests.
                auto *box = qobject_cast<QMessageBox *>(modal);
                return box
                       && box->text()
                                  == QStringLiteral(
                                          "A regra não informa o IBS/CBS: o CT-e de emitente fora "
                                          "do Simples Nacional é rejeitado sem ele (310). Gravar "
                                          "assim mesmo?");
            },
            answer(QMessageBox::No));
    // After No, the screen stays up, no rule has been written, and the focus is sent to the
    // situation on the IBS/CBS page.
    script.then([this](QWidget *modal) { return detailUp(modal); },
                [&](QWidget *) {
                    // No: back to the situation, on its page.
                    EXPECT_EQ(m_detail->pgcImpostos->currentWidget(), m_detail->tabIBSCBS);
                    EXPECT_EQ(m_detail->focusWidget(), control("edtCstIbsCbs"));
                    EXPECT_EQ(ruleCount(), seeded);
                    // Saving again asks the same question, and this time Yes lets it through.
                    ModalAnswerer::clickQueued(m_detail->B_Grava);
                });
    script.then([this](QWidget *modal) { return isQuestionAboutIbsCbs(modal); },
                answer(QMessageBox::Yes));
    run(script, m_list->B_Novo);
    // Apart from the answered questions, nothing else was told.
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join('|').toStdString();
    // The new rule is the one with the highest id.
    const int id = m_host->execute("SELECT MAX(ID_CTE_REGRA) FROM KORVA_FIS.CTE_REGRA")
                           .rows[0][0]
                           .toInt();
    // The description typed in lower case is stored in upper case.
    EXPECT_EQ(stored(id, "DESCRICAO").toString(), QStringLiteral("FRETE SEM IBS"));
    // Without a situation, the rule is stored with a null situation and a CBS rate of 0.
    EXPECT_TRUE(stored(id, "SITUACAO_TRIBUTARIA_IBS_CBS").isNull());
    EXPECT_DOUBLE_EQ(stored(id, "ALIQUOTA_CBS").toDouble(), 0);

    // A Simples Nacional rule is not asked.
    ModalAnswerer simples;
    // A second new rule, with the Simples checkbox ticked, is saved with no question and no
    // message.
    simples.whenModal("F_RegrasCTeDetalhe", [&](QWidget *) {
        typeRequired("frete simples");
        control<QCheckBox>("cbxSimples")->click();
        ModalAnswerer::clickQueued(m_detail->B_Grava);
    });
    run(simples, m_list->B_Novo);
    EXPECT_TRUE(simples.texts().isEmpty()) << simples.texts().join('|').toStdString();
    EXPECT_EQ(ruleCount(), seeded + 2);
}

TEST_F(IbsCbsPage, LabelsAndMessagesFollowTheLanguage)
{
    LanguageDispatcher dispatcher;
    LanguageDispatcher::setMain(&dispatcher);
    // Texts of every QLabel on the IBS/CBS tab, read again after each change of language.
    const auto labels = [this] {
        QStringList texts;
        for (QLabel *label : m_detail->tabIBSCBS->findChildren<QLabel *>())
            texts << label->text();
        return texts;
    };
    struct Language
    {
        int id;
        const char *group;
        const char *classification;
        const char *effective;
    };
    for (const Language &language :
         {Language{LanguageDispatcher::Spanish, "Alícuotas", "Clasificación", "Alícuota Efectiva"},
          Language{LanguageDispatcher::English, "Rates", "Classification", "Effective Rate"},
          Language{LanguageDispatcher::Portuguese,
                   "Alíquotas",
                   "Classificação",
                   "Alíquota Efetiva"}}) {
        // The language is switched on the open screen; the group title and labels must change
        // without reopening it.
        dispatcher.setActiveLanguage(language.id);
        EXPECT_EQ(m_detail->gpbAliquotasIbsCbs->title(), QString::fromUtf8(language.group));
        EXPECT_TRUE(labels().contains(QString::fromUtf8(language.classification)))
                << language.classification;
        EXPECT_TRUE(labels().contains(QString::fromUtf8(language.effective))) << language.effective;
    }

    dispatcher.setActiveLanguage(LanguageDispatcher::English);
    ModalAnswerer script;
    play(script,
         {{[&] {
               showPage();
               // 999 is refused with one message; the empty code that follows tells nothing, so
               // the only text expected is the English one.
               enterText(control("edtCstIbsCbs"), "999");
               enterText(control("edtCstIbsCbs"), "");
           },
           [] {}}},
         [&] { leave(script); });
    EXPECT_EQ(script.texts(),
              QStringList{QStringLiteral("IBS/CBS tax situation invalid or not registered.")});
    // The dispatcher is unset before the local one is destroyed.
    LanguageDispatcher::setMain(nullptr);
}

TEST_F(IbsCbsPage, AHostSchemaWithoutIbsCbsHidesThePageAndAsksNothing)
{
    const int seeded = ruleCount();
    // The list screen is destroyed before the schema changes and recreated after it, so the new
    // screen reads the earlier schema when it opens.
    m_list.reset();
    makeEarlierSchema(m_host->connection());
    m_list = std::make_unique<TF_RegrasCTe>();
    m_list->ShowModeless();
    m_detail = m_list->F_RegrasCTeDetalhe;
    // Only 6 grid columns are visible: the header's sections minus the hidden ones.
    EXPECT_EQ(m_list->grdRegrasCTeDBTableView1->horizontalHeader()->count()
                      - m_list->grdRegrasCTeDBTableView1->horizontalHeader()->hiddenSectionCount(),
              6);

    ModalAnswerer script;
    script.whenModal("F_RegrasCTeDetalhe", [&](QWidget *) {
        // The IBS/CBS tab is hidden, not removed; its index is still found.
        EXPECT_FALSE(m_detail->pgcImpostos->isTabVisible(
                m_detail->pgcImpostos->indexOf(m_detail->tabIBSCBS)));
        typeRequired("frete antigo");
        // Saving a rule without IBS/CBS on this schema raises no question and no message.
        ModalAnswerer::clickQueued(m_detail->B_Grava);
    });
    run(script, m_list->B_Novo);
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join('|').toStdString();
    EXPECT_EQ(ruleCount(), seeded + 1);
}

} // namespace
