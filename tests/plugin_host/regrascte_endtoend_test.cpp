// The CT-e rules screen driven as a user drives it, through the plug-in the
// host loads: widgets found by name only, the rows checked in the host's
// database: its file, or, built with KORVA_END_TO_END_ON_SERVER, a database
// of its own on the test cluster's PostgreSQL server.
#include "expectedrow.h"
#include "freshhostdatabase.h"
#include "hostdb/hostdatabase.h"
#include "loadedplugin.h"
#include "modalanswerer.h"
#include "typing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

#ifdef KORVA_END_TO_END_ON_SERVER
// Fixed for the whole test binary. The posting-error test also uses it to pick the dialect of its
// trigger.
constexpr FreshHostDatabase::Where kWhere = FreshHostDatabase::Where::Server;
#else
constexpr FreshHostDatabase::Where kWhere = FreshHostDatabase::Where::File;
#endif

// Finds a descendant of form by object name and type T, which is QLineEdit unless given. A miss
// ends the whole process with qFatal, naming the form and the widget, so a renamed widget is
// reported at once instead of causing a null dereference.
template<typename T = QLineEdit>
T *child(QWidget *form, const char *name)
{
    T *found = form->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("%s has no %s", qPrintable(form->objectName()), name);
    return found;
}

void type(QWidget *form, const char *name, const QString &text)
{
    // Makes form the active window before typing, so that keyboard input for the named edit
    // reaches that form.
    QApplication::setActiveWindow(form);
    enterText(child(form, name), text);
}

void showPage(QWidget *form, const char *tabs, const char *page)
{
    // Brings the page holding the next edits to the front, as a user would before typing into it.
    // Both the tab widget and the page are looked up by name.
    child<QTabWidget>(form, tabs)->setCurrentWidget(child<QWidget>(form, page));
}

void clickLater(QWidget *form, const char *button)
{
    // The click is queued rather than made here: a button that opens a modal dialog would
    // otherwise block the step that presses it.
    ModalAnswerer::clickQueued(child<QAbstractButton>(form, button));
}

// F3 in a code edit opens its lookup, which blocks: press it from the loop.
void pressF3Later(QWidget *form, const char *name)
{
    auto *edit = child(form, name);
    // A 0 ms singleShot bound to edit runs on the next turn of the event loop, after the current
    // step has returned. It is dropped if edit is destroyed first.
    QTimer::singleShot(0, edit, [form, edit] {
        // The active window and the focus are set first, so the F3 key click reaches the edit the
        // way a user's key press would.
        QApplication::setActiveWindow(form);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_F3);
    });
}

// Searches the lookup dialog: `column` 0 is the code, 1 the description.
// A single match confirms the dialog by itself.
void searchInLookup(ModalAnswerer &script,
                    const QString &words,
                    int column,
                    const QString &comparison = QStringLiteral("Contendo"))
{
    // Registers a step for the next F_PesquisaGlobal5 modal. It captures by value because it runs
    // after this function has returned. The comparison is chosen by its visible text; findText
    // gives -1 for unknown text, which leaves the combo box with no selection.
    script.whenModal(QStringLiteral("F_PesquisaGlobal5"), [=](QWidget *lookup) {
        child<QComboBox>(lookup, "ComboBox1")->setCurrentIndex(column);
        auto *how = child<QComboBox>(lookup, "ComboBox2");
        how->setCurrentIndex(how->findText(comparison));
        auto *search = child(lookup, "Word_Search");
        // Cleared first, so the words replace any text the dialog showed already.
        search->clear();
        QTest::keyClicks(search, words);
        clickLater(lookup, "B_Localiza");
    });
}

bool isQuestion(QWidget *modal)
{
    // Only a QMessageBox that has a Yes button counts. Any other modal, or a box without Yes,
    // gives false.
    auto *box = qobject_cast<QMessageBox *>(modal);
    return box && box->button(QMessageBox::Yes);
}

// Selects the list's row whose description reads `description`, by a click.
bool selectRule(QWidget *list, const QString &description)
{
    // Scans the list grid cell by cell for text exactly equal to description, scrolls that cell
    // into view and clicks its centre.
    auto *grid = child<QTableView>(list, "grdRegrasCTeDBTableView1");
    const QAbstractItemModel *model = grid->model();
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            if (index.data().toString() != description)
                continue;
            grid->scrollTo(index);
            QTest::mouseClick(grid->viewport(),
                              Qt::LeftButton,
                              {},
                              grid->visualRect(index).center());
            // Only the first matching cell is tried. True only if the click made that row the
            // current one; false also when no cell matches.
            return grid->currentIndex().row() == row;
        }
    return false;
}

// Each test gets a fresh database and a loaded module. SetUp attaches the connection, and TearDown
// calls LibExit before the members are destroyed, so LibExit always comes before the library is
// unloaded.
class RegrasCTeThroughThePlugin : public ::testing::Test
{
protected:
    void SetUp() override { plugin.DBSync(nullptr, &fixture->connection(), nullptr); }
    void TearDown() override { plugin.LibExit(); }

    // Opens the modal screen; returns when the script closed it.
    void openModal(ModalAnswerer &script)
    {
        // The script's steps run inside this call. The two checks then report whether the script
        // ran to its end and whether its time limit expired.
        plugin.Ex_F_RegrasCTe(nullptr, 1);
        EXPECT_TRUE(script.finished());
        EXPECT_FALSE(script.timedOut());
    }
    QVariantMap storedRule(const QString &description)
    {
        // Looks the row up by description through a bound parameter. The rule is stored in upper
        // case, so a rule typed as "frete de ponta a ponta" is read back as "FRETE DE PONTA A
        // PONTA".
        return fixture.row(QStringLiteral("select * from korva_fis.cte_regra where descricao = :D"),
                           {{QStringLiteral("D"), description}});
    }
    int count(const QString &table)
    {
        // The table name is appended to the SQL as given, so callers pass the schema-qualified
        // name.
        return fixture.scalar(QStringLiteral("select count(*) from ") + table).toInt();
    }
    // The first steps of a new rule: New on the list, then `fill` on its detail screen.
    void newRule(ModalAnswerer &script, std::function<void()> fill)
    {
        // Registers two steps. On the list, it keeps the widget in list and presses New. On the
        // detail screen, it keeps the widget in detail and runs fill, which is copied into the
        // lambda because it runs later.
        script.whenModal(QStringLiteral("F_RegrasCTe"), [this](QWidget *modal) {
            list = modal;
            clickLater(list, "B_Novo");
        });
        script.whenModal(QStringLiteral("F_RegrasCTeDetalhe"), [this, fill](QWidget *modal) {
            detail = modal;
            fill();
        });
    }

    // Declared before plugin, so it is built first and destroyed last: the database outlives the
    // library's unload.
    FreshHostDatabase fixture{kWhere};
    LoadedPlugin plugin;
    // Set by the steps when their screens appear, and null before that. The helpers that use them
    // depend on that order.
    QWidget *list = nullptr;
    QWidget *detail = nullptr;
};

TEST_F(RegrasCTeThroughThePlugin, NewRuleTypedAndLookedUpIsSavedEditedAndDeleted)
{
    // Counted before anything runs: once the new rule is deleted, the count must be back to this
    // value.
    const int rulesBefore = count(QStringLiteral("korva_fis.cte_regra"));
    QVariantMap inserted, modified;
    // Stays -1 if the step after the delete is never reached, which then fails the final check.
    int rulesAfterDelete = -1;
    ModalAnswerer script(60000);

    // Code 40 is typed by hand. The CFOP is then picked through its lookup button.
    newRule(script, [&] {
        type(detail, "edtDescricao", "frete de ponta a ponta");
        type(detail, "edtSitTritutaria", "40");
        clickLater(detail, "btnCfop");
    });
    // An exact search ("=") on the code column for 5352 finds a single match, so the dialog
    // confirms itself.
    searchInLookup(script, "5352", 0, "=");
    // Runs when the detail screen comes back after the lookup. It checks the picked code and the
    // description label filled from it.
    script.whenModal(QStringLiteral("F_RegrasCTeDetalhe"), [&](QWidget *) {
        EXPECT_EQ(child(detail, "edtCfop")->text(), QStringLiteral("5352"));
        EXPECT_EQ(child<QLabel>(detail, "txtCfop")->text(),
                  QStringLiteral("Prestação de serv. de transporte a estab. industrial"));
        type(detail, "edtSitTribPis", "01");
        // Rates are typed with a decimal comma: 1,65 is stored as ALIQUOTA_PIS 1.65 below.
        type(detail, "edtAliquotaPis", "1,65");
        type(detail, "edtAliquotaCofins", "7,6");
        showPage(detail, "pgcImpostos", "tabImpostoEntrada");
        // Opens this lookup with F3 rather than with a button, the other way a user opens one.
        pressF3Later(detail, "edtCstIcms");
    });
    // Searches the description column for entries starting with "Com red".
    searchInLookup(script, "Com red", 1, "Iniciado");
    // Two matches (20 and 70): the user confirms the first, which is 20.
    script.whenModal(QStringLiteral("F_PesquisaGlobal5"),
                     [](QWidget *lookup) { clickLater(lookup, "B_OK"); });
    script.whenModal(QStringLiteral("F_RegrasCTeDetalhe"), [&](QWidget *) {
        EXPECT_EQ(child(detail, "edtCstIcms")->text(), QStringLiteral("20"));
        type(detail, "edtAlqIcms", "12");
        // 33,33 comes back as ENTRADA_REDUCAO_ICMS 33.33.
        type(detail, "edtReducaoIcms", "33,33");
        clickLater(detail, "btnCstIpi");
    });
    // Uses the default comparison, Contendo, which matches words anywhere in the description.
    searchInLookup(script, "Entrada Isenta", 1);
    script.whenModal(QStringLiteral("F_RegrasCTeDetalhe"), [&](QWidget *) {
        EXPECT_EQ(child(detail, "edtCstIpi")->text(), QStringLiteral("02"));
        // Exempt IPI closes its rate.
        EXPECT_TRUE(child(detail, "edtAlqIpi")->isReadOnly());
        type(detail, "edtCstPisCofins", "50");
        type(detail, "edtAlqPis", "1,65");
        type(detail, "edtAlqCofins", "7,6");
        // This page belongs to the second tab widget, pgFora, not to pgcImpostos.
        showPage(detail, "pgFora", "TabSheet2");
        type(detail, "DBEditCSTICMSFora", "00");
        type(detail, "DBEditAliqICMSFORA", "7");
        type(detail, "DBEditCSTIPIFora", "00");
        type(detail, "DBEditAliqIPIFORA", "5");
        pressF3Later(detail, "DBEditCSTPISCOFINSFora");
    });
    // "quota Zero" occurs inside the description of code 73, which the next step checks.
    searchInLookup(script, "quota Zero", 1);
    script.whenModal(QStringLiteral("F_RegrasCTeDetalhe"), [&](QWidget *) {
        EXPECT_EQ(child(detail, "DBEditCSTPISCOFINSFora")->text(), QStringLiteral("73"));
        showPage(detail, "pgcImpostos", "tabIBSCBS");
        type(detail, "edtCstIbsCbs", "000");
        type(detail, "edtClassTrib", "000001");
        showPage(detail, "pgcImpostos", "tabImpostoSaida");
        // A click ticks the box, and it is stored as DEDUZIR_VALOR_ICMS_RECEBER 1.
        child<QCheckBox>(detail, "cbxDeduzirICMS")->click();
        showPage(detail, "pgcImpostos", "tsDIFAL");
        // Emptied: the insert stores it as it is.
        type(detail, "edtAliquotaFundoPobreza", "");
        showPage(detail, "pgcImpostos", "tabImpostoSaida");
        clickLater(detail, "btnInstCobranca");
    });
    searchInLookup(script, "juros de mora", 1);
    script.whenModal(QStringLiteral("F_RegrasCTeDetalhe"), [&](QWidget *) {
        EXPECT_EQ(child(detail, "edtInstCobranca")->text(), QStringLiteral("3"));
        auto *memo = child<QPlainTextEdit>(detail, "mmObservacao");
        memo->setFocus();
        // Types "Frete " into the memo, then picks a variable from a lookup. The next step checks
        // that the memo reads "Frete <<sub_mensagem>><<sub_mensagem>>" after the pick.
        QTest::keyClicks(memo, "Frete ");
        clickLater(detail, "b_VariaveisOBS");
    });
    searchInLookup(script, "Mensagem Gen", 1);
    script.whenModal(QStringLiteral("F_RegrasCTeDetalhe"), [&](QWidget *) {
        EXPECT_EQ(child<QPlainTextEdit>(detail, "mmObservacao")->toPlainText(),
                  QStringLiteral("Frete <<sub_mensagem>><<sub_mensagem>>"));
        clickLater(detail, "B_Grava");
    });

    script.whenModal(QStringLiteral("F_RegrasCTe"), [&](QWidget *) {
        // Read when the list comes back, i.e. after the save, under the description in upper case.
        inserted = storedRule(QStringLiteral("FRETE DE PONTA A PONTA"));
        EXPECT_TRUE(selectRule(list, QStringLiteral("FRETE DE PONTA A PONTA")));
        // Modifies the rule just selected.
        clickLater(list, "B_Altera");
    });
    script.whenModal(QStringLiteral("F_RegrasCTeDetalhe"), [&](QWidget *) {
        type(detail, "edtDescricao", "frete alterado");
        showPage(detail, "pgcImpostos", "tabImpostoEntrada");
        // Without an IPI code its emptied rate is stored by modify as 0.
        type(detail, "edtCstIpi", "");
        type(detail, "edtAlqIpi", "");
        showPage(detail, "pgcImpostos", "tsDIFAL");
        // Becomes ALIQUOTA_INTERNA_DEST_DIFAL 18 in the modified row.
        type(detail, "edtAliquotaInternaDestino", "18");
        clickLater(detail, "B_Grava");
    });

    script.whenModal(QStringLiteral("F_RegrasCTe"), [&](QWidget *) {
        modified = storedRule(QStringLiteral("FRETE ALTERADO"));
        EXPECT_TRUE(selectRule(list, QStringLiteral("FRETE ALTERADO")));
        // Deleting asks a Yes/No question, which the next step answers.
        clickLater(list, "B_Exclui");
    });
    // then takes a predicate instead of a screen name: the next modal must pass isQuestion.
    script.then(isQuestion, [](QWidget *modal) {
        static_cast<QMessageBox *>(modal)->button(QMessageBox::Yes)->click();
    });
    script.whenModal(QStringLiteral("F_RegrasCTe"), [&](QWidget *) {
        // Counted when the list comes back after the delete.
        rulesAfterDelete = count(QStringLiteral("korva_fis.cte_regra"));
        clickLater(list, "B_Sair");
    });

    // Every step registered above runs inside this call, in the order registered.
    openModal(script);
    // The script's texts() must be empty. If they are not, the failure message lists them joined
    // with '|'.
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join('|').toStdString();

    // The inserted row holds both the typed and the looked-up values. IPI 02 left
    // ENTRADA_ALIQUOTA_IPI at 0, and the emptied poverty fund is null.
    EXPECT_TRUE(rowMatches(inserted,
                           {{"DESCRICAO", "FRETE DE PONTA A PONTA"},
                            {"OBSERVACAO", "Frete <<sub_mensagem>><<sub_mensagem>>"},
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
                            {"ALIQUOTA_FUNDO_POBREZA_DIFAL", QVariant()}}));
    // The same ID as the inserted row shows that modify updated it and did not insert a new one.
    // The emptied IPI code is null and its rate 0; fields left alone, such as ICMS 12 and CFOP
    // 5352, keep their values.
    EXPECT_TRUE(rowMatches(modified,
                           {{"ID_CTE_REGRA", inserted.value("ID_CTE_REGRA")},
                            {"ENT_SIT_TRIBUTARIA_IPI", QVariant()},
                            {"ENTRADA_ALIQUOTA_IPI", 0},
                            {"ALIQUOTA_INTERNA_DEST_DIFAL", 18},
                            {"ALIQUOTA_FUNDO_POBREZA_DIFAL", QVariant()},
                            {"ENTRADA_ALIQUOTA_ICMS", 12},
                            {"CFOP", 5352}}));
    // The delete removed the rule, so the count equals the count taken at the start.
    EXPECT_EQ(rulesAfterDelete, rulesBefore);
}

// The first column of every row a lookup dialog offers.
QStringList offeredCodes(QWidget *lookup)
{
    // Reads column 0 of every row in the lookup's DBGrid1 model.
    const QAbstractItemModel *rows = child<QTableView>(lookup, "DBGrid1")->model();
    QStringList codes;
    for (int row = 0; row < rows->rowCount(); ++row)
        codes << rows->index(row, 0).data().toString();
    return codes;
}

TEST_F(RegrasCTeThroughThePlugin, IbsCbsOfANewRuleIsPickedTypedAndStored)
{
    QStringList offered;
    QVariantMap stored;
    ModalAnswerer script(60000);

    newRule(script, [&] {
        type(detail, "edtDescricao", "frete ibs cbs");
        // This time the CFOP is typed directly instead of looked up.
        type(detail, "edtSitTritutaria", "00");
        type(detail, "edtCfop", "5353");
        type(detail, "edtSitTribPis", "01");
        type(detail, "edtAliquotaPis", "1,65");
        type(detail, "edtAliquotaCofins", "7,6");
        showPage(detail, "pgcImpostos", "tabIBSCBS");
        type(detail, "edtCstIbsCbs", "000");
        // The label is filled from the code as soon as it is typed.
        EXPECT_EQ(child<QLabel>(detail, "txtCstIbsCbs")->text(),
                  QStringLiteral("Tributação integral"));
        pressF3Later(detail, "edtClassTrib");
    });
    // Records the codes on offer before confirming with B_OK.
    script.whenModal(QStringLiteral("F_PesquisaGlobal5"), [&](QWidget *lookup) {
        offered = offeredCodes(lookup);
        clickLater(lookup, "B_OK");
    });
    script.whenModal(QStringLiteral("F_RegrasCTeDetalhe"), [&](QWidget *) {
        EXPECT_EQ(child(detail, "edtClassTrib")->text(), QStringLiteral("000001"));
        // Focus returns to the edit the lookup was opened from.
        EXPECT_EQ(detail->focusWidget(), child(detail, "edtClassTrib"));
        EXPECT_EQ(child<QLabel>(detail, "txtClassTrib")->text(),
                  QStringLiteral("Situações tributadas integralmente pelo IBS e CBS."));
        type(detail, "edtAliqIbsUf", "0,1");
        type(detail, "edtAliqIbsMun", "0");
        type(detail, "edtAliqCbs", "0,9");
        // The effective rate is shown with two decimals and a percent sign: 0,9 typed gives
        // "0,90%".
        EXPECT_EQ(child<QLabel>(detail, "txtAliqEfetCbs")->text(), QStringLiteral("0,90%"));
        // Full taxation defers nothing.
        EXPECT_TRUE(child(detail, "edtDifIbsUf")->isReadOnly());
        clickLater(detail, "B_Grava");
    });
    script.whenModal(QStringLiteral("F_RegrasCTe"), [&](QWidget *) {
        stored = storedRule(QStringLiteral("FRETE IBS CBS"));
        clickLater(list, "B_Sair");
    });

    openModal(script);
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join('|').toStdString();
    // Of situation 000 only 000001 may go on a CT-e; 000003 is for the NF-e alone.
    EXPECT_EQ(offered, QStringList{QStringLiteral("000001")});
    // The deferral percentages are stored as 0 even though none were typed.
    EXPECT_TRUE(rowMatches(stored,
                           {{"SITUACAO_TRIBUTARIA_IBS_CBS", "000"},
                            {"CLASSIFICACAO_TRIB_IBS_CBS", "000001"},
                            {"ALIQUOTA_IBS_UF", 0.1},
                            {"ALIQUOTA_IBS_MUN", 0},
                            {"ALIQUOTA_CBS", 0.9},
                            {"PERC_DIFERIMENTO_IBS_UF", 0},
                            {"PERC_DIFERIMENTO_IBS_MUN", 0},
                            {"PERC_DIFERIMENTO_CBS", 0}}));
}

TEST_F(RegrasCTeThroughThePlugin, PostingErrorOnSaveOpensTheInconsistencyListInsteadOfTheErrorWindow)
{
    // The database refuses the rule the way the accounting posting does, after
    // leaving two inconsistencies pending.
    fixture->execute(QStringLiteral(
            "insert into korva_fis.inconsistencia_contabil_pendente "
            "(codigo_empresa, data, chave, especie, documento, descricao_erro) "
            "select 1, sysdate, 350001, 'CT-e', '1001', 'Conta contábil não informada' from dual "
            "union all "
            "select 1, sysdate, 350002, 'CT-e', '1002', 'Centro de custo inativo' from dual"));
    // Makes every insert into the rules table fail with an ORA-20001 CTB_ONLINE message. SQLite
    // takes RAISE(ABORT) inside the trigger body, while PostgreSQL needs a PL/pgSQL function and a
    // FOR EACH ROW trigger that calls it, hence two different statements.
    QSqlQuery trigger(fixture->connection());
    ASSERT_TRUE(trigger.exec(
            kWhere == FreshHostDatabase::Where::File
                    ? QStringLiteral("CREATE TRIGGER test_posting_refuses BEFORE INSERT ON "
                                     "KORVA_FIS__CTE_REGRA BEGIN SELECT RAISE(ABORT, 'ORA-20001: "
                                     "CTB_ONLINE - lançamento contábil recusado'); END")
                    : QStringLiteral(
                            "CREATE FUNCTION test_posting_refuses() RETURNS TRIGGER LANGUAGE "
                            "PLPGSQL AS $$ BEGIN RAISE EXCEPTION 'ORA-20001: CTB_ONLINE - "
                            "lançamento contábil recusado'; END $$; CREATE TRIGGER "
                            "test_posting_refuses BEFORE INSERT ON KORVA_FIS.CTE_REGRA FOR EACH "
                            "ROW EXECUTE FUNCTION test_posting_refuses()")))
            << trigger.lastError().text().toStdString();
    // Counted after the trigger exists and before the save, so an equal count at the end means
    // nothing was inserted.
    const int rulesBefore = count(QStringLiteral("korva_fis.cte_regra"));
    QString footer;
    ModalAnswerer script(60000);

    // All codes are typed, so no lookup comes between the fill and the save.
    newRule(script, [&] {
        type(detail, "edtDescricao", "frete recusado");
        type(detail, "edtSitTritutaria", "40");
        type(detail, "edtCfop", "5352");
        type(detail, "edtSitTribPis", "07");
        showPage(detail, "pgcImpostos", "tabImpostoEntrada");
        type(detail, "edtCstIcms", "40");
        type(detail, "edtCstIpi", "02");
        type(detail, "edtCstPisCofins", "71");
        showPage(detail, "pgcImpostos", "tabIBSCBS");
        type(detail, "edtCstIbsCbs", "000");
        type(detail, "edtClassTrib", "000001");
        clickLater(detail, "B_Grava");
    });
    // The inconsistency list appears in place of the error window. Its footer is kept to check the
    // count, and the screen is then left.
    script.whenModal(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"),
                     [&](QWidget *screen) {
                         footer = child<QLabel>(screen, "FooterText")->text();
                         clickLater(screen, "B_Sair");
                     });
    // The rule was not saved: leave it without saving.
    script.whenModal(QStringLiteral("F_RegrasCTeDetalhe"),
                     [&](QWidget *) { clickLater(detail, "B_Sair"); });
    // No to the question shown on leaving.
    script.then(isQuestion, [](QWidget *modal) {
        static_cast<QMessageBox *>(modal)->button(QMessageBox::No)->click();
    });
    script.whenModal(QStringLiteral("F_RegrasCTe"), [&](QWidget *) { clickLater(list, "B_Sair"); });

    openModal(script);
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join('|').toStdString();
    // "Total:2" matches the two pending rows inserted at the start.
    EXPECT_EQ(footer, QStringLiteral("Total:2"));
    EXPECT_EQ(count(QStringLiteral("korva_fis.cte_regra")), rulesBefore);
    // Both inconsistency tables end empty, so the refused save leaves no rows behind in either of
    // them.
    EXPECT_EQ(count(QStringLiteral("korva_fis.inconsistencia_contabilizacao")), 0);
    EXPECT_EQ(count(QStringLiteral("korva_fis.inconsistencia_contabil_pendente")), 0);
}

} // namespace

TEST_F(RegrasCTeThroughThePlugin, AHealthCheckFindingOpensItsRuleOnTheEditConcerned)
{
    int findings = 0;
    QString opened;
    ModalAnswerer script(60000);
    // No newRule here: the diagnostics button is pressed straight from the list.
    script.whenModal(QStringLiteral("F_RegrasCTe"), [this](QWidget *modal) {
        list = modal;
        clickLater(list, "B_Diagnostico");
    });
    script.whenModal(QStringLiteral("F_DiagnosticoRegras"), [&](QWidget *check) {
        auto *grid = child<QTableView>(check, "grdDiagnostico");
        const QAbstractItemModel *model = grid->model();
        // Every row of the diagnostics grid counts as one finding; 13 are expected below.
        findings = model->rowCount();
        // The poverty fund of the planted rule 15, by its field's caption.
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex cell = model->index(row, column);
                if (cell.data().toString() != QStringLiteral("Alíquota Fundo Pobreza"))
                    continue;
                grid->scrollTo(cell);
                const QPoint at = grid->visualRect(cell).center();
                // A click selects the cell, then a double click opens the rule it belongs to.
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
                // Leaves the step as soon as the double click is made. The diagnostics screen is
                // closed by a later step, after the detail closes.
                return;
            }
        // Reached only if no cell matched: it records a failure and closes the screen so the
        // script can still finish.
        ADD_FAILURE() << "no finding about the poverty fund";
        clickLater(check, "B_Sair");
    });
    script.whenModal(QStringLiteral("F_RegrasCTeDetalhe"), [&](QWidget *modal) {
        detail = modal;
        opened = child(detail, "edtDescricao")->text();
        // The detail opens on the DIFAL tab with the poverty-fund edit in focus, i.e. on the field
        // the finding named.
        EXPECT_EQ(child<QTabWidget>(detail, "pgcImpostos")->currentWidget(),
                  child<QWidget>(detail, "tsDIFAL"));
        EXPECT_EQ(detail->focusWidget(), child(detail, "edtAliquotaFundoPobreza"));
        clickLater(detail, "B_Sair");
    });
    // The diagnostics screen shows again after the detail closes, and this step closes it.
    script.whenModal(QStringLiteral("F_DiagnosticoRegras"),
                     [](QWidget *check) { clickLater(check, "B_Sair"); });
    script.whenModal(QStringLiteral("F_RegrasCTe"),
                     [this](QWidget *) { clickLater(list, "B_Sair"); });

    openModal(script);
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join('|').toStdString();
    EXPECT_EQ(findings, 13);
    // The opened rule is identified by its stored description.
    EXPECT_EQ(opened, QStringLiteral("FALHA: 6357 SEM ALIQ. DESTINO"));
}
