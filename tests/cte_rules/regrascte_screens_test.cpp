/*
 * Drives the CT-e rule list and its detail dialog through scripted user actions, then checks both
 * what the screens show and what ends up in KORVA_FIS.CTE_REGRA. Each test builds a ModalAnswerer
 * script: whenModal steps are keyed to the detail dialog's name, and then steps are keyed to a
 * predicate such as detailUp or isQuestion. The script is started with run() on a list button.
 * Steps press buttons through ModalAnswerer::clickQueued, and script.texts() gathers the message
 * texts seen along the way, so an empty list means no warning appeared. Once the dialog has
 * closed, stored values are read back through stored() or m_host queries.
 */
#include "cte_rules/list/tf_regrascte.h"
#include "cte_rules/list/tf_regrasctedetalhe.h"
#include "db/field.h"
#include "db/query.h"
#include "expectedrow.h"
#include "framework/dbcheckbox.h"
#include "framework/dbedit.h"
#include "framework/dbmemo.h"
#include "framework/dbtext.h"
#include "framework/lookup/tf_pesquisaglobal5.h"
#include "framework/toolbarbutton.h"
#include "modalanswerer.h"
#include "rulescreens.h"
#include "screenfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QHeaderView>
#include <QMessageBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace korva::cte_rules;
using korva::framework::DbEdit;

namespace {

// Walks one rule through its whole life: it is created by typing and a lookup, compared column by
// column against the table, edited, and then deleted. The row count is checked at each end.
TEST_F(RegrasCTeScreens, NewRuleTypedAndLookedUpIsSavedEditedAndDeleted)
{
    // Read before the script runs, so the insert can be checked as one more row and the delete as
    // a return to this count.
    const int before = ruleCount();
    ModalAnswerer script;
    script.whenModal("F_RegrasCTeDetalhe", [this](QWidget *) {
        // A new rule opens on the issuing tab with the focus on the description.
        EXPECT_EQ(m_detail->pgcImpostos->currentWidget(), m_detail->tabImpostoSaida);
        EXPECT_EQ(m_detail->focusWidget(), control("edtDescricao"));
        // Typed in lower case. The stored DESCRICAO below is FRETE TESTE, so the screen
        // upper-cases it before saving.
        enterText(control("edtDescricao"), "frete teste");
        enterText(control("edtSitTritutaria"), "40");
        enterText(control("edtSitTribPis"), "01");
        // Rates are typed with a decimal comma; 1,65 is stored as 1.65 in the expected row.
        enterText(control("edtAliquotaPis"), "1,65");
        enterText(control("edtAliquotaCofins"), "7,6");
        // The entry codes live on another tab, which is brought up before typing into them.
        // TabSheet2 of pgFora likewise holds the outside-state controls typed into next.
        m_detail->pgcImpostos->setCurrentWidget(m_detail->tabImpostoEntrada);
        enterText(control("edtCstIcms"), "20");
        enterText(control("edtAlqIcms"), "12");
        enterText(control("edtReducaoIcms"), "33,33");
        enterText(control("edtCstIpi"), "02");
        enterText(control("edtCstPisCofins"), "50");
        enterText(control("edtAlqPis"), "1,65");
        enterText(control("edtAlqCofins"), "7,6");
        m_detail->pgFora->setCurrentWidget(m_detail->TabSheet2);
        enterText(control("DBEditCSTICMSFora"), "00");
        enterText(control("DBEditAliqICMSFORA"), "7");
        enterText(control("DBEditCSTIPIFora"), "00");
        enterText(control("DBEditAliqIPIFORA"), "5");
        enterText(control("DBEditCSTPISCOFINSFora"), "73");
        // Fills the IBS/CBS fields. The expected row below looks for CST 000, class 000001, IBS UF
        // 0.1 and CBS 0.9 from it.
        enterTaxedIbsCbs();
        enterText(control("edtCfop"), "5352");
        // The CFOP reaches the record as soon as it is typed, and its description text fills in
        // from it.
        EXPECT_EQ(row("CFOP").AsString(), QStringLiteral("5352"));
        EXPECT_FALSE(control<korva::framework::DbText>("txtCfop")->text().isEmpty());
        // The deduction is ticked before the instruction button is used. The next test shows that
        // button disabled while the box is clear.
        control<QCheckBox>("cbxDeduzirICMS")->click();
        ModalAnswerer::clickQueued(control<QToolButton>("btnInstCobranca"));
    });
    pickInLookup(script, "juros de mora"); // instruction 3
    // Waits until the detail dialog is the active modal again after the lookup closes.
    script.then([this](QWidget *modal) { return detailUp(modal); },
                [this](QWidget *) {
                    // Focus lands on the instruction edit, and the joined description comes from
                    // the chosen entry.
                    EXPECT_EQ(m_detail->focusWidget(), control("edtInstCobranca"));
                    EXPECT_EQ(row("DESC_INSTRUCAO_COBRANCA").AsString(),
                              QStringLiteral(
                                      "Cobrar juros de mora de 1% ao mês após o vencimento"));
                    ModalAnswerer::clickQueued(m_detail->B_Grava);
                });
    run(script, m_list->B_Novo);
    // Any message box seen during the script fails here, with all its texts joined by | for the
    // report.
    ASSERT_TRUE(script.texts().isEmpty()) << script.texts().join('|').toStdString();
    ASSERT_EQ(ruleCount(), before + 1);

    // The key is drawn when the rule is created, so the largest ID is taken as the rule just
    // inserted.
    const int id = m_host->execute("SELECT MAX(ID_CTE_REGRA) FROM KORVA_FIS.CTE_REGRA")
                           .rows[0][0]
                           .toInt();
    // Untouched columns show what a new rule is given: entry IPI rate 0 although its CST was
    // typed, ATIVA 1, FORMA_CALCULO_DIFAL U, and zero for the unset outside rates.
    const QVariantMap expected = {{"DESCRICAO", "FRETE TESTE"},
                                  {"SITUACAO_TRIBUTARIA_ICMS", "40"},
                                  {"CFOP", 5352},
                                  {"SITUACAO_TRIBUTARIA_PIS_COFINS", "01"},
                                  {"ALIQUOTA_PIS", 1.65},
                                  {"ALIQUOTA_COFINS", 7.6},
                                  {"ENT_SIT_TRIBUTARIA_ICMS", "20"},
                                  {"ENTRADA_ALIQUOTA_ICMS", 12},
                                  {"ENTRADA_REDUCAO_ICMS", 33.33},
                                  {"ENT_SIT_TRIBUTARIA_IPI", "02"},
                                  {"ENTRADA_ALIQUOTA_IPI", 0},
                                  {"ENT_SIT_TRIBUTARIA_PIS_COFINS", "50"},
                                  {"ENTRADA_ALIQUOTA_PIS", 1.65},
                                  {"ENTRADA_ALIQUOTA_COFINS", 7.6},
                                  {"ENT_SIT_TRIB_ICMS_FORA", "00"},
                                  {"ENT_ALIQ_ICMS_FORA", 7},
                                  {"ENT_REDUCAO_FORA", 0},
                                  {"ENT_SIT_TRIB_IPI_FORA", "00"},
                                  {"ENT_ALIQ_IPI_FORA", 5},
                                  {"ENT_SIT_TRIB_PIS_COFINS_FORA", "73"},
                                  {"ENT_ALIQ_PIS_FORA", 0},
                                  {"ENT_ALIQ_COFINS_FORA", 0},
                                  {"DEDUZIR_VALOR_ICMS_RECEBER", 1},
                                  {"CODIGO_INSTRUCAO_COBRANCA", 3},
                                  {"REGIME_SIMPLES_ICMS", 0},
                                  {"ICMS_BASE_ZERO", 0},
                                  {"ATIVA", 1},
                                  {"FORMA_CALCULO_DIFAL", "U"},
                                  {"ALIQUOTA_INTERNA_DEST_DIFAL", 0},
                                  {"SITUACAO_TRIBUTARIA_IBS_CBS", "000"},
                                  {"CLASSIFICACAO_TRIB_IBS_CBS", "000001"},
                                  {"ALIQUOTA_IBS_UF", 0.1},
                                  {"ALIQUOTA_IBS_MUN", 0},
                                  {"ALIQUOTA_CBS", 0.9},
                                  {"PERC_DIFERIMENTO_CBS", 0}};
    EXPECT_TRUE(rowMatches(m_host.row("SELECT * FROM KORVA_FIS.CTE_REGRA WHERE ID_CTE_REGRA = :ID",
                                      {{"ID", id}}),
                           expected));
    // The list was read again and holds the new rule.
    ASSERT_TRUE(m_list->MainTable->Locate("ID_CTE_REGRA", {id}));

    // Edit: the modify statement writes what the screen changed.
    ModalAnswerer edit;
    edit.whenModal("F_RegrasCTeDetalhe", [this](QWidget *) {
        enterText(control("edtDescricao"), "FRETE ALTERADO");
        // The DIFAL rate sits on tsDIFAL; the 100 typed there is checked below as
        // ALIQUOTA_INTERNA_DEST_DIFAL.
        m_detail->pgcImpostos->setCurrentWidget(m_detail->tsDIFAL);
        enterText(control("edtAliquotaInternaDestino"), "100");
        ModalAnswerer::clickQueued(m_detail->B_Grava);
    });
    // B_Altera opens the rule located above, which is still the current one.
    run(edit, m_list->B_Altera);
    EXPECT_EQ(stored(id, "DESCRICAO").toString(), QStringLiteral("FRETE ALTERADO"));
    EXPECT_DOUBLE_EQ(stored(id, "ALIQUOTA_INTERNA_DEST_DIFAL").toDouble(), 100);
    // The instruction chosen at creation survives an edit that never touched it.
    EXPECT_EQ(stored(id, "CODIGO_INSTRUCAO_COBRANCA").toInt(), 3);

    // Delete, confirmed.
    ModalAnswerer remove;
    // The delete asks first, and Yes lets it go through.
    remove.then(isQuestion, [](QWidget *modal) {
        auto *box = static_cast<QMessageBox *>(modal);
        box->button(QMessageBox::Yes)->click();
    });
    // Pressed outside run(), so the wait below is what keeps events flowing until the question is
    // answered.
    ModalAnswerer::clickQueued(m_list->B_Exclui);
    // Gives the script ten seconds; if the question never comes, the test fails rather than hangs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return remove.finished(); }, 10000));
    EXPECT_EQ(ruleCount(), before);
}

// Opens a rule whose outside-state ICMS code was removed from the code table after the list was
// read. Checks that the opening steps still run and that the save still goes through.
TEST_F(RegrasCTeScreens, ShowSequenceReportsARemovedOutsideCodeAndRunsTheRest)
{
    // Rule 1 gets outside code 41, in-state code 40 with rate 4, the deduction off and instruction
    // 3, so each opening step has something to change.
    m_host->execute("UPDATE KORVA_FIS.CTE_REGRA SET ENT_SIT_TRIB_ICMS_FORA = '41', "
                    "ENT_SIT_TRIBUTARIA_ICMS = '40', ENTRADA_ALIQUOTA_ICMS = 4, "
                    "DEDUZIR_VALOR_ICMS_RECEBER = 0, CODIGO_INSTRUCAO_COBRANCA = 3 "
                    "WHERE ID_CTE_REGRA = 1");
    // The list is re-read so it holds the updated values; code 41 is only removed afterwards.
    m_list->B_Localiza->click();
    ASSERT_TRUE(m_list->MainTable->Locate("ID_CTE_REGRA", {1}));
    m_host->execute(
            "DELETE FROM KORVA_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = '41'");

    ModalAnswerer script;
    script.whenModal("F_RegrasCTeDetalhe", [this](QWidget *) {
        EXPECT_EQ(m_detail->focusWidget(), control("edtDescricao"));
        // The outside rate stays closed for the unknown code, and it is saved as 0 below.
        EXPECT_TRUE(control("DBEditAliqICMSFORA")->isReadOnly());
        // No matching code exists, so the joined description is null.
        EXPECT_TRUE(row("DESC_SIT_ICMS_FORA").IsNull());
        // The steps after it ran: the in-state ICMS (type 2) closed its rate,
        // the cleared deduction box emptied the instruction.
        EXPECT_TRUE(control("edtAlqIcms")->isReadOnly());
        EXPECT_DOUBLE_EQ(row("ENTRADA_ALIQUOTA_ICMS").AsFloat(), 0);
        EXPECT_TRUE(row("CODIGO_INSTRUCAO_COBRANCA").IsNull());
        EXPECT_TRUE(control("edtInstCobranca")->isReadOnly());
        EXPECT_FALSE(control<QToolButton>("btnInstCobranca")->isEnabled());
        // Showing the entry page lands on "Dentro do Estado".
        m_detail->pgcImpostos->setCurrentWidget(m_detail->tabImpostoEntrada);
        // TabSheet2 is picked before leaving and returning, so the page checked below comes from
        // showing the entry tab and is not left over.
        m_detail->pgFora->setCurrentWidget(m_detail->TabSheet2);
        m_detail->pgcImpostos->setCurrentWidget(m_detail->tsDIFAL);
        m_detail->pgcImpostos->setCurrentWidget(m_detail->tabImpostoEntrada);
        EXPECT_EQ(m_detail->pgFora->currentWidget(), m_detail->tabDentroEntrada);
        // The unregistered outside code does not stop the save.
        ModalAnswerer::clickQueued(m_detail->B_Grava);
    });
    run(script, m_list->B_Altera);
    // One message in all: the invalid-code warning raised while opening. The save adds none.
    EXPECT_EQ(script.texts(),
              QStringList{QStringLiteral("Situação Tributária inválida ou não cadastrada.")});
    // The removed code itself is written back unchanged. Only its rate, now 0, and the cleared
    // instruction differ from the setup.
    EXPECT_EQ(stored(1, "ENT_SIT_TRIB_ICMS_FORA").toString(), QStringLiteral("41"));
    EXPECT_DOUBLE_EQ(stored(1, "ENT_ALIQ_ICMS_FORA").toDouble(), 0);
    EXPECT_TRUE(stored(1, "CODIGO_INSTRUCAO_COBRANCA").isNull());
}

} // namespace

namespace {

// Inserts substitution fields from a lookup at the memo's caret, then checks both the memo text
// and the record's OBSERVACAO.
TEST_F(RegrasCTeScreens, SubstitutionFieldsGoInAtTheCaretMessageMarksTwice)
{
    ModalAnswerer script;
    // Taken before the dialog shows, so the steps can capture it by value.
    auto *memo = m_detail->mmObservacao;
    script.whenModal("F_RegrasCTeDetalhe", [memo](QWidget *) {
        memo->setFocus();
        // The caret goes to the end, so the field is added after ABC.
        memo->setPlainText("ABC");
        memo->moveCursor(QTextCursor::End);
        ModalAnswerer::clickQueued(memo->window()->findChild<QToolButton *>("b_VariaveisOBS"));
    });
    pickInLookup(script, "Mensagem Gen"); // <<sub_mensagem>>
    script.then([this](QWidget *modal) { return detailUp(modal); },
                [memo](QWidget *) {
                    // The message mark arrives twice for a single pick.
                    EXPECT_EQ(memo->toPlainText().toStdString(),
                              "ABC<<sub_mensagem>><<sub_mensagem>>");
                    // The memo is reset and the lookup opened again for the CNPJ pick.
                    memo->setPlainText("ABC");
                    memo->moveCursor(QTextCursor::End);
                    ModalAnswerer::clickQueued(
                            memo->window()->findChild<QToolButton *>("b_VariaveisOBS"));
                });
    pickInLookup(script, "CNPJ", 1, true); // <sub_cnpj> comes first
    script.then([this](QWidget *modal) { return detailUp(modal); },
                [this, memo](QWidget *) {
                    EXPECT_EQ(memo->toPlainText(), QStringLiteral("ABC<sub_cnpj>"));
                    // The memo writes into the record while typing, before any save.
                    EXPECT_EQ(row("OBSERVACAO").AsString(), QStringLiteral("ABC<sub_cnpj>"));
                    // Leaving an unsaved new rule raises a question, which is answered No in the
                    // next step.
                    ModalAnswerer::clickQueued(m_detail->B_Sair);
                });
    script.then(isQuestion, [](QWidget *modal) {
        static_cast<QMessageBox *>(modal)->button(QMessageBox::No)->click();
    });
    run(script, m_list->B_Novo);
    // No warning may appear, including from the lookups.
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join('|').toStdString();
}

} // namespace

namespace {

// Checks the list's caption, size, hidden print button, visible columns, and the grid's font and
// colours.
TEST_F(RegrasCTeScreens, ListShowsItsColumnsInTheWindowsStandardSheetWithoutPrinting)
{
    EXPECT_EQ(m_list->windowTitle(), QStringLiteral("Regra CT-e"));
    EXPECT_EQ(m_list->size(), QSize(951, 446));
    EXPECT_FALSE(m_list->B_Print->isVisible());

    // Found by object name; a null result stops the test here rather than crashing below.
    auto *grid = m_list->findChild<QTableView *>("grdRegrasCTeDBTableView1");
    ASSERT_NE(grid, nullptr);
    const QHeaderView *header = grid->horizontalHeader();
    struct Column
    {
        const char *title;
        int width; // 0: the grid's default
    };
    // Listed in on-screen order; hidden columns do not count.
    const Column expected[] = {{"Código", 79},
                               {"Descrição", 339},
                               {"Regime Simples", 133},
                               {"CFOP", 0},
                               {"Situação Tributária Icms", 330},
                               {"Situação Tributária Pis Cofins", 330},
                               {"CST IBS/CBS", 95},
                               {"Class. Trib.", 95},
                               {"Próxima vigência", 110}};
    // Visual positions are mapped to logical indexes because columns can be moved or hidden, and
    // headerData and sectionSize take the logical index.
    QList<int> shown;
    for (int visual = 0; visual < header->count(); ++visual)
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            shown << header->logicalIndex(visual);
    // Too many or too few visible columns fail here, before titles are compared by position.
    ASSERT_EQ(shown.size(), int(std::size(expected)));
    for (int i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(expected[i].title);
        EXPECT_EQ(grid->model()->headerData(shown[i], Qt::Horizontal).toString(),
                  QString::fromUtf8(expected[i].title));
        // CFOP has width 0, so its size is left to the grid and not checked.
        if (expected[i].width) {
            EXPECT_EQ(header->sectionSize(shown[i]), expected[i].width);
        }
    }
    // The screen's own sheet: the grid colours in Tahoma of 13 pixels.
    EXPECT_EQ(grid->font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(grid->font().pixelSize(), 13);
    EXPECT_TRUE(grid->alternatingRowColors());
    EXPECT_EQ(grid->palette().color(QPalette::Active, QPalette::Highlight),
              QColor(0x0A, 0x24, 0x6A));
}

} // namespace

namespace {

// Every toolbar button on both screens must have an icon over its caption and at least the
// standard width.
TEST_F(RegrasCTeScreens, BothScreensShowAPictureAboveEveryCaption)
{
    using korva::framework::ToolBarButton;
    for (QWidget *screen :
         {static_cast<QWidget *>(m_list.get()), static_cast<QWidget *>(m_detail)}) {
        const auto buttons = screen->findChildren<ToolBarButton *>();
        // With no buttons, the loop would pass having checked nothing.
        ASSERT_FALSE(buttons.isEmpty());
        for (const ToolBarButton *button : buttons) {
            SCOPED_TRACE(button->objectName().toStdString());
            EXPECT_FALSE(button->icon().isNull());
            EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
            // The standard width, or more for a caption that needs it.
            EXPECT_GE(button->width(), ToolBarButton::Width);
            // The button is never narrower than its size hint, so the caption is not cut off.
            EXPECT_LE(button->sizeHint().width(), button->width());
        }
    }
}

// Two refused saves in a row leave the dialog open and add no rule.
TEST_F(RegrasCTeScreens, SaveStopsAtTheChecksAndKeepsTheScreenOpen)
{
    ModalAnswerer script;
    script.whenModal("F_RegrasCTeDetalhe", [this](QWidget *) {
        enterText(control("edtDescricao"), "REGRA");
        enterText(control("edtSitTritutaria"), "00");
        enterText(control("edtCfop"), "5351");
        enterText(control("edtSitTribPis"), "01");
        m_detail->pgcImpostos->setCurrentWidget(m_detail->tabImpostoEntrada);
        enterText(control("edtCstIcms"), "00");
        // Taxed entry ICMS: its rate is open and 0, so the save stops at step 9.
        ModalAnswerer::clickQueued(m_detail->B_Grava);
    });
    script.then([this](QWidget *modal) { return detailUp(modal); },
                [this](QWidget *) {
                    // The refused save moves the focus to the rate it complains about.
                    EXPECT_EQ(m_detail->focusWidget(), control("edtAlqIcms"));
                    // An invalid issuing CST with the focus in its edit: only its own message.
                    m_detail->pgcImpostos->setCurrentWidget(m_detail->tabImpostoSaida);
                    control("edtSitTritutaria")->setFocus();
                    control("edtSitTritutaria")->selectAll();
                    // keyClicks leaves the focus in the edit when save is pressed, which is the
                    // case the comment above describes.
                    QTest::keyClicks(control("edtSitTritutaria"), "99");
                    ModalAnswerer::clickQueued(m_detail->B_Grava);
                });
    script.then([this](QWidget *modal) { return detailUp(modal); },
                [this](QWidget *) {
                    EXPECT_TRUE(m_detail->isVisible());
                    ModalAnswerer::clickQueued(m_detail->B_Sair);
                });
    script.then(isQuestion, [](QWidget *modal) {
        static_cast<QMessageBox *>(modal)->button(QMessageBox::No)->click();
    });
    const int before = ruleCount();
    run(script, m_list->B_Novo);
    // Only the first two texts are compared; anything after them, such as from the leave question,
    // is not.
    ASSERT_GE(script.texts().size(), 2);
    EXPECT_EQ(script.texts().mid(0, 2),
              (QStringList{QStringLiteral("A Alíquota do ICMS de Entrada precisa ser informada."),
                           QStringLiteral("Situação Tributária inválida ou não cadastrada.")}));
    // Neither attempt nor leaving inserted anything.
    EXPECT_EQ(ruleCount(), before);
}

} // namespace

namespace {

// A lone comma in a rate is refused once and keeps the focus there. Retyping 1,65 then lets the
// rule save.
TEST_F(RegrasCTeScreens, ARefusedRateSaysSoOnceKeepsTheFocusAndStopsTheSave)
{
    const int before = ruleCount();
    ModalAnswerer script;
    script.whenModal("F_RegrasCTeDetalhe", [this](QWidget *) {
        enterText(control("edtDescricao"), "FRETE VIRGULA");
        enterText(control("edtSitTritutaria"), "40");
        enterText(control("edtCfop"), "5352");
        enterText(control("edtSitTribPis"), "01");
        enterTaxedIbsCbs();
        DbEdit *rate = control("edtAliquotaPis");
        rate->setFocus();
        rate->selectAll();
        QTest::keyClicks(rate, "abc");
        // Letters are not filtered out as they are typed; they are only refused later.
        EXPECT_EQ(rate->text(), QStringLiteral("abc")) << "what is typed stays to be refused";
        rate->selectAll();
        // A lone comma replaces them and is what the save meets.
        QTest::keyClicks(rate, ",");
        ModalAnswerer::clickQueued(m_detail->B_Grava);
    });
    script.then([this](QWidget *modal) { return detailUp(modal); },
                [this, &script](QWidget *) {
                    EXPECT_EQ(script.texts(),
                              QStringList{QStringLiteral("\",\" não é um número válido.")});
                    EXPECT_EQ(m_detail->focusWidget(), control("edtAliquotaPis"));
                    EXPECT_EQ(control("edtAliquotaPis")->text(), QStringLiteral(","));
                    // The refused text never reached the field.
                    EXPECT_DOUBLE_EQ(row("ALIQUOTA_PIS").AsFloat(), 0);
                    control("edtAliquotaPis")->selectAll();
                    QTest::keyClicks(control("edtAliquotaPis"), "1,65");
                    ModalAnswerer::clickQueued(m_detail->B_Grava);
                });
    run(script, m_list->B_Novo);
    // Still a single message: the second save, with 1,65, added none.
    EXPECT_EQ(script.texts().size(), 1) << script.texts().join('|').toStdString();
    ASSERT_EQ(ruleCount(), before + 1);
    const int id = m_host->execute("SELECT MAX(ID_CTE_REGRA) FROM KORVA_FIS.CTE_REGRA")
                           .rows[0][0]
                           .toInt();
    EXPECT_DOUBLE_EQ(stored(id, "ALIQUOTA_PIS").toDouble(), 1.65);
}

// Text controls cut input at the length their columns hold.
TEST_F(RegrasCTeScreens, TextControlsTakeNoMoreThanTheirFieldsHold)
{
    // 500 characters, the memo's maximum length.
    const QString observation(500, QLatin1Char('o'));
    ModalAnswerer script;
    script.whenModal("F_RegrasCTeDetalhe", [this, &observation](QWidget *) {
        // 41 characters go in, and the row keeps 40.
        enterText(control("edtDescricao"), QString(41, QLatin1Char('D')));
        EXPECT_EQ(row("DESCRICAO").AsString(), QString(40, QLatin1Char('D')));
        auto *memo = m_detail->mmObservacao;
        EXPECT_EQ(memo->maximumLength(), 500);
        memo->setFocus();
        // One character past the limit is typed and dropped.
        QTest::keyClicks(memo, observation + QStringLiteral("x"));
        EXPECT_EQ(memo->toPlainText(), observation);
        enterText(control("edtSitTritutaria"), "40");
        enterText(control("edtCfop"), "5352");
        enterText(control("edtSitTribPis"), "01");
        enterTaxedIbsCbs();
        ModalAnswerer::clickQueued(m_detail->B_Grava);
    });
    const int before = ruleCount();
    run(script, m_list->B_Novo);
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join('|').toStdString();
    ASSERT_EQ(ruleCount(), before + 1);
    const int id = m_host->execute("SELECT MAX(ID_CTE_REGRA) FROM KORVA_FIS.CTE_REGRA")
                           .rows[0][0]
                           .toInt();
    // All 500 characters are stored.
    EXPECT_EQ(stored(id, "OBSERVACAO").toString(), observation);
}

// When no key can be drawn for a new rule, the list keeps its rows and its current rule, and the
// dialog never opens.
TEST_F(RegrasCTeScreens, AKeyThatCannotBeDrawnLeavesTheListAsItWas)
{
    // With the sequence's row gone, drawing the key fails with the message checked below.
    m_host->execute("DELETE FROM DIALECT_SEQUENCE WHERE NAME = 'KORVA_FIS.SQ_CTE_REGRA'");
    korva::db::Query &list = *m_list->MainTable;
    // Rule 2 is made current so the test can check that it stays current after the failure.
    ASSERT_TRUE(list.Locate("ID_CTE_REGRA", {2}));
    const int rows = list.RecordCount();
    ModalAnswerer answer;
    // Clicked directly because no dialog is expected; the answerer only collects the message.
    QTest::mouseClick(m_list->B_Novo, Qt::LeftButton);
    EXPECT_EQ(answer.texts(),
              QStringList{QStringLiteral("Sequence KORVA_FIS.SQ_CTE_REGRA não existe!")});
    EXPECT_FALSE(m_detail->isVisible());
    // The failed insert leaves no open edit behind.
    EXPECT_EQ(list.state(), korva::db::DataSet::State::Browse);
    EXPECT_EQ(list.RecordCount(), rows);
    EXPECT_EQ(list.FieldByName("ID_CTE_REGRA").AsInteger(), 2);

    // The next action works on the rule that was current, without checks.
    answer.stop();
    ModalAnswerer edit;
    edit.whenModal("F_RegrasCTeDetalhe", [this](QWidget *) {
        // The dialog opens on rule 2, not on a half-made record.
        EXPECT_EQ(row("ID_CTE_REGRA").AsInteger(), 2);
        ModalAnswerer::clickQueued(m_detail->B_Sair);
    });
    run(edit, m_list->B_Altera);
    EXPECT_TRUE(edit.texts().isEmpty()) << edit.texts().join('|').toStdString();
}

} // namespace
