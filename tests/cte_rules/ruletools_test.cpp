// The list's tools driven through the real widgets: copy a rule, read its
// history, export rules and import them back through the preview.
#include "cte_rules/regrascte_tools.h"
#include "cte_rules/ruleexport.h"
#include "cte_rules/rulefile.h"
#include "cte_rules/tf_historicoregra.h"
#include "cte_rules/tf_importacaoregras.h"
#include "db/csvtext.h"
#include "db/memtable.h"
#include "framework/dbtableview.h"
#include "framework/menuaction.h"
#include "framework/report/reportband.h"
#include "framework/report/reportlabel.h"
#include "framework/report/reportpreview.h"
#include "framework/report/tf_listagem5.h"
#include "reportoutputdir.h"
#include "rulescreens.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QTimer>

#include <numeric>

using korva::cte_rules::IbsCbs;
using korva::cte_rules::RuleExport;
using korva::cte_rules::RuleFile;
using korva::cte_rules::TF_HistoricoRegra;
using korva::cte_rules::TF_ImportacaoRegras;
using korva::db::CsvText;

namespace {

// Trims the host to the sound demo rules before the screens open. SetUp calls ScreenFixture::SetUp
// directly, so openScreens runs only once and sees the trimmed rules.
class RuleTools : public RegrasCTeScreens
{
public:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        keepOnlySoundDemoRules(*m_host);
        openScreens();
    }

    korva::cte_rules::RegrasCTeTools &tools() { return *m_list->Tools; }

    // Runs `button` from the event loop until the script has run.
    static void click(ModalAnswerer &script, QAbstractButton *button)
    {
        // Unlike run, click does not wait for the detail screen to close; it waits up to 30
        // seconds for the script to finish.
        ModalAnswerer::clickQueued(button);
        EXPECT_TRUE(QTest::qWaitFor([&] { return script.finished(); }, 30000));
        script.stop();
        EXPECT_FALSE(script.timedOut());
    }

    // The history window's lines as "number|operation|field|change".
    static QStringList lines(TF_HistoricoRegra *window)
    {
        // The cells are taken as display text, so the values appear formatted as the history
        // window shows them.
        korva::db::MemTable &rows = *window->Q_Historico;
        QStringList out;
        for (int r = 0; r < rows.RecordCount(); ++r) {
            QStringList cells;
            for (const char *field : {"NUMERO_ALTERACAO", "OPERACAO", "CAMPO", "ALTERACAO"})
                cells << rows.displayTextAt(r, rows.FieldByName(field).Index());
            out << cells.join('|');
        }
        return out;
    }

    int historyRows(int rule)
    {
        // The count comes straight from the history table, not from any window.
        return m_host
                ->execute(QStringLiteral("select count(*) from korva_fis.cte_regra_historico where "
                                         "id_cte_regra = %1")
                                  .arg(rule))
                .rows[0][0]
                .toInt();
    }
};

TEST_F(RuleTools, ACopyIsANewRuleWrittenOnlyWhenSavedAndItsChangesShowInItsHistory)
{
    // The session user is recorded with each history line; the check at the history window expects
    // this name.
    m_host->writeSessionUser("ANA.FISCAL");
    ASSERT_TRUE(m_list->MainTable->Locate("ID_CTE_REGRA", {3}));

    // A copy left without saving writes nothing.
    ModalAnswerer left;
    // The copy opens the detail screen on a new key, 13, which is left through the exit button.
    left.whenModal("F_RegrasCTeDetalhe", [this](QWidget *) {
        EXPECT_EQ(row("ID_CTE_REGRA").AsInteger(), 13);
        ModalAnswerer::clickQueued(m_detail->B_Sair);
    });
    // The save-or-discard question is answered No, so the copy is discarded.
    left.then(isQuestion, [](QWidget *modal) {
        static_cast<QMessageBox *>(modal)->button(QMessageBox::No)->click();
    });
    run(left, tools().B_Copiar);
    // No rule and no history line is added for key 13.
    EXPECT_EQ(ruleCount(), 12);
    EXPECT_EQ(historyRows(13), 0);

    ASSERT_TRUE(m_list->MainTable->Locate("ID_CTE_REGRA", {3}));
    ModalAnswerer copy;
    copy.whenModal("F_RegrasCTeDetalhe", [this](QWidget *) {
        // A key of its own (the abandoned one is not reused); the
        // description made to fit its 40 characters; everything else equal.
        EXPECT_EQ(row("ID_CTE_REGRA").AsInteger(), 14);
        EXPECT_EQ(control("edtDescricao")->text(),
                  QStringLiteral("CÓPIA DE TRANSPORTE INTERESTADUAL TRIBUT"));
        EXPECT_EQ(control("edtCfop")->text(), "6353");
        EXPECT_EQ(control<QLineEdit>("edtAlqIcms")->text(), "12,00%");
        ModalAnswerer::clickQueued(m_detail->B_Grava);
    });
    run(copy, tools().B_Copiar);
    // Saving shows no message at all; any texts shown are printed if the check fails.
    ASSERT_TRUE(copy.texts().isEmpty()) << copy.texts().join('|').toStdString();
    ASSERT_EQ(ruleCount(), 13);
    // A sample of stored columns must equal those of rule 3, its source.
    for (const char *column :
         {"CFOP", "ALIQUOTA_COFINS", "ENT_ALIQ_ICMS_FORA", "CLASSIFICACAO_TRIB_IBS_CBS", "ATIVA"})
        EXPECT_EQ(stored(14, column), stored(3, column)) << column;

    ASSERT_TRUE(m_list->MainTable->Locate("ID_CTE_REGRA", {14}));
    ModalAnswerer edit;
    edit.whenModal("F_RegrasCTeDetalhe", [this](QWidget *) {
        // COFINS goes from 7,60% to 9,25%, which the history then shows as one change.
        enterText(control("edtAliquotaCofins"), "9,25");
        ModalAnswerer::clickQueued(m_detail->B_Grava);
    });
    run(edit, m_list->B_Altera);

    ASSERT_TRUE(m_list->MainTable->Locate("ID_CTE_REGRA", {14}));
    QStringList shown;
    QString header;
    ModalAnswerer history;
    history.whenModal("F_HistoricoRegra", [&](QWidget *modal) {
        auto *window = static_cast<TF_HistoricoRegra *>(modal);
        shown = lines(window);
        header = window->txtRegra->text();
        EXPECT_EQ(window->Q_Historico->FieldByName("USUARIO").AsString(), "ANA.FISCAL");
        ModalAnswerer::clickQueued(window->B_Sair);
    });
    click(history, tools().B_Historico);
    EXPECT_EQ(header, QStringLiteral("14 - CÓPIA DE TRANSPORTE INTERESTADUAL TRIBUT"));
    // There are two lines, newest first: the COFINS change, then the inclusion. Their change
    // numbers must fall in that order.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral("|Alteração|ALIQUOTA_COFINS|7,60% → 9,25%")))
            << shown[0].toStdString();
    EXPECT_TRUE(shown[1].endsWith(QStringLiteral("|Inclusão||"))) << shown[1].toStdString();
    EXPECT_GT(shown[0].section('|', 0, 0).toInt(), shown[1].section('|', 0, 0).toInt());
}

TEST_F(RuleTools, ADeletedRulesHistoryStaysReadableWithItsLastValues)
{
    // Rule 12 is the inactive demo rule that is deleted here.
    ASSERT_TRUE(m_list->MainTable->Locate("ID_CTE_REGRA", {12}));
    ModalAnswerer remove;
    // The delete question is answered Yes.
    remove.then(isQuestion, [](QWidget *modal) {
        static_cast<QMessageBox *>(modal)->button(QMessageBox::Yes)->click();
    });
    click(remove, m_list->B_Exclui);
    ASSERT_EQ(ruleCount(), 11);

    QStringList deletedRules;
    QStringList shown;
    ModalAnswerer history;
    history.whenModal("F_HistoricoRegra", [&](QWidget *modal) {
        auto *window = static_cast<TF_HistoricoRegra *>(modal);
        // The list of deleted rules is disabled until its check box is ticked.
        EXPECT_FALSE(window->cbxRegrasExcluidas->isEnabled());
        window->chkRegrasExcluidas->click();
        for (int i = 0; i < window->cbxRegrasExcluidas->count(); ++i)
            deletedRules << window->cbxRegrasExcluidas->itemText(i);
        shown = lines(window);
        ModalAnswerer::clickQueued(window->B_Sair);
    });
    click(history, tools().B_Historico);
    ASSERT_EQ(deletedRules.size(), 1);
    // Only the key and description are fixed; what follows in parentheses is not checked.
    EXPECT_TRUE(deletedRules[0].startsWith("12 - REGRA ANTIGA - NAO UTILIZAR ("))
            << deletedRules[0].toStdString();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.first().contains("|Exclusão|ID_CTE_REGRA|12 → (vazio)"))
            << shown.first().toStdString();
    // These lines begin with two empty cells, number and operation, as they continue the deletion
    // line: each column's last value becomes "(vazio)", shown as the window displays it.
    for (const char *line : {"||DESCRICAO|REGRA ANTIGA - NAO UTILIZAR → (vazio)",
                             "||SITUACAO_TRIBUTARIA_ICMS|90 - Outras → (vazio)",
                             "||ATIVA|Não → (vazio)",
                             "||ALIQUOTA_PIS|0,00% → (vazio)",
                             "||FORMA_CALCULO_DIFAL|Base Única (Por Fora) → (vazio)"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(line))) << line;
}

TEST_F(RuleTools, RulesGoOutToAFileAndComeBackThroughThePreview)
{
    const QString path = m_host.filePath("rules.csv");
    ModalAnswerer exported;
    // The file dialog is answered with the path, and the closing message with Ok.
    exported.answerFileDialog(path);
    exported.answerBox(QMessageBox::Ok);
    click(exported, tools().B_Exportar);
    EXPECT_EQ(exported.answeredTexts().value(0),
              QStringLiteral("12 regra(s) exportada(s) para %1.").arg(path));

    // The same rules again: each line repeats a rule, so nothing goes in
    // until the user asks for the repeated ones too.
    ModalAnswerer imported;
    imported.answerFileDialog(path);
    imported.whenModal("F_ImportacaoRegras", [](QWidget *modal) {
        auto *preview = static_cast<TF_ImportacaoRegras *>(modal);
        // Import stays disabled while no line is due to go in.
        EXPECT_FALSE(preview->B_Importa->isEnabled());
        EXPECT_EQ(preview->txtResumo->text(), "0 regra(s) a importar; 12 repetida(s).");
        // Ticking the repeated lines raises the count to import from 0 to 12.
        preview->chkImportarRepetidas->click();
        EXPECT_EQ(preview->txtResumo->text(), "12 regra(s) a importar; 12 repetida(s).");
        ModalAnswerer::clickQueued(preview->B_Importa);
    });
    imported.answerBox(QMessageBox::Ok);
    click(imported, tools().B_Importar);
    EXPECT_EQ(imported.answeredTexts().value(0), "12 regra(s) importada(s).");
    // 12 demo rules plus 12 imported copies give 24, and the list reloads to show them.
    EXPECT_EQ(ruleCount(), 24);
    EXPECT_EQ(m_list->MainTable->RecordCount(), 24);
}

TEST_F(RuleTools, APreviewWithABadLineNamesItAndWritesNothing)
{
    // Two rules picked in the grid go out alone.
    auto *grid = m_list->grdRegrasCTeDBTableView1;
    // Grid rows 1 and 3 are selected; they hold rules 2 and 4, as the exported lines show.
    grid->selectionModel()->select(grid->model()->index(1, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid->selectionModel()->select(grid->model()->index(3, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QString path = m_host.filePath("two.csv");
    ModalAnswerer exported;
    exported.answerFileDialog(path);
    exported.answerBox(QMessageBox::Ok);
    click(exported, tools().B_Exportar);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The header plus the two selected rules give three lines.
    QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith("2;") && lines[2].startsWith("4;"));
    file.close();
    lines[2].replace(";20;0;5353;", ";20;7;5353;");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines.join("\n").toUtf8());
    file.close();

    ModalAnswerer imported;
    imported.answerFileDialog(path);
    imported.whenModal("F_ImportacaoRegras", [](QWidget *modal) {
        auto *preview = static_cast<TF_ImportacaoRegras *>(modal);
        EXPECT_FALSE(preview->B_Importa->isEnabled());
        EXPECT_TRUE(preview->txtResumo->text().startsWith(
                "Linha 3: Coluna REGIME_SIMPLES_ICMS: \"7\" não é 0 nem 1."))
                << preview->txtResumo->text().toStdString();
        // Closing the preview instead of importing must leave the 12 rules as they were.
        ModalAnswerer::clickQueued(preview->B_Sair);
    });
    click(imported, tools().B_Importar);
    EXPECT_EQ(ruleCount(), 12);
}

TEST_F(RuleTools, TheHistoryPrintsEveryColumnThroughTheListing)
{
    // Rule 4 is changed directly in the database, beneath the list, before the history is printed.
    m_host->execute("update korva_fis.cte_regra set observacao = 'Carga tributária de 7%.', "
                    "entrada_reducao_icms = 41.67 "
                    "where id_cte_regra = 4");
    ASSERT_TRUE(m_list->MainTable->Locate("ID_CTE_REGRA", {4}));
    QString title;
    int columns = 0;
    bool landscape = false;
    // The PDF goes under KORVA_BUILD_DIR when it is set, otherwise under the test's folder.
    const QString pdf = qEnvironmentVariable("KORVA_BUILD_DIR", m_host.filePath(QString()))
                        + "/screenshots/cte_rules_history.pdf";
    // The preview is no modal and runs its own loop above the history
    // window's, where the answerer waits for it to close: a timer of its own
    // reads it.
    QTimer previewWatch;
    // Every 20 ms the timer looks for a visible report preview among the top-level windows.
    QObject::connect(&previewWatch, &QTimer::timeout, [&] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *preview = qobject_cast<korva::framework::report::ReportPreview *>(window);
            if (!preview || !preview->isVisible())
                continue;
            // The timer stops first, so the listing is read only once.
            previewWatch.stop();
            if (auto *listing = qApp->findChild<korva::framework::TF_Listagem5 *>("F_Listagem5")) {
                title = listing->QRLabel1->caption();
                columns = int(listing->ColumnHeaderBand1->items().size());
                // The title, the column header count and the page orientation are kept for the
                // checks after the script has run.
                landscape = listing->page().orientation == QPageLayout::Landscape;
                listing->exportPdf(pdf); // for looking at
            }
            // Rejecting the preview ends its loop, so the history window's script can go on to its
            // second step.
            preview->reject();
        }
    });
    previewWatch.start(20);
    ModalAnswerer history;
    // The history window is answered twice: first Print, then, when it is back, Exit.
    history.whenModal("F_HistoricoRegra", [](QWidget *modal) {
        ModalAnswerer::clickQueued(static_cast<TF_HistoricoRegra *>(modal)->B_Imprime);
    });
    history.whenModal("F_HistoricoRegra", [](QWidget *modal) {
        ModalAnswerer::clickQueued(static_cast<TF_HistoricoRegra *>(modal)->B_Sair);
    });
    click(history, tools().B_Historico);
    EXPECT_EQ(title,
              QStringLiteral("Histórico da Regra CT-e 4 - CARGA FRACIONADA COM REDUCAO DE BASE"));
    EXPECT_EQ(columns, 6);
    EXPECT_TRUE(landscape);
}

TEST_F(RuleTools, ToolsFollowTheInsertRightAndTheRows)
{
    EXPECT_TRUE(tools().B_Copiar->isEnabled());
    EXPECT_TRUE(tools().B_Importar->isEnabled());
    // Taking away the insert right from every user disables copying and importing; export and
    // history stay available.
    m_host->execute("update korva.korva_user_rights set no_insert = 1");
    // Showing the list again applies the changed right.
    m_list->ShowModeless();
    EXPECT_FALSE(tools().B_Copiar->isEnabled());
    EXPECT_FALSE(tools().Copiar1->isEnabled());
    EXPECT_FALSE(tools().B_Importar->isEnabled());
    EXPECT_TRUE(tools().B_Exportar->isEnabled());
    EXPECT_TRUE(tools().B_Historico->isEnabled());

    m_host->execute("update korva.korva_user_rights set no_insert = 0");
    // With no rules left and the list reloaded, copying and exporting have no row to work on,
    // while importing stays enabled.
    m_host->execute("delete korva_fis.cte_regra");
    m_list->ShowModeless();
    m_list->B_Localiza->click();
    EXPECT_FALSE(tools().B_Copiar->isEnabled());
    EXPECT_FALSE(tools().B_Exportar->isEnabled());
    EXPECT_TRUE(tools().B_Importar->isEnabled());
}

// The question before rules without IBS/CBS go in counts them in one short
// sentence, however many lines it concerns: the grid shows which.
TEST_F(RuleTools, TheQuestionAboutRulesWithoutIbsCbsCountsThem)
{
    const QString exported = m_host.filePath("all.csv");
    // The export covers every row of the list's table, as in the fixture's exportRules.
    std::vector<int> rows(std::size_t(m_list->MainTable->RecordCount()));
    std::iota(rows.begin(), rows.end(), 0);
    RuleExport::write(exported, *m_list->MainTable, rows, RuleFile::columns(IbsCbs::Present));
    QFile source(exported);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const auto records = CsvText::parse(QString::fromUtf8(source.readAll()), ';');
    const QStringList header = records.at(0).fields;
    QStringList rule = records.at(1).fields;
    // Demo rule 1 loses its IBS/CBS code and classification, and its two rates become 0.
    for (const char *column : {"SITUACAO_TRIBUTARIA_IBS_CBS", "CLASSIFICACAO_TRIB_IBS_CBS"})
        rule[header.indexOf(column)].clear();
    for (const char *column : {"ALIQUOTA_IBS_UF", "ALIQUOTA_CBS"})
        rule[header.indexOf(column)] = "0";
    QString text = CsvText::line(header, ';') + "\r\n";
    // The same line is written 300 times under the header.
    for (int line = 0; line < 300; ++line)
        text += CsvText::line(rule, ';') + "\r\n";
    const QString path = m_host.filePath("without.csv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();

    QString question;
    int width = 0;
    ModalAnswerer imported;
    imported.answerFileDialog(path);
    imported.whenModal("F_ImportacaoRegras", [](QWidget *modal) {
        auto *preview = static_cast<TF_ImportacaoRegras *>(modal);
        // Repeated lines are let in too before importing, so all 300 lines reach the question.
        preview->chkImportarRepetidas->click();
        ModalAnswerer::clickQueued(preview->B_Importa);
    });
    // The question's text and width are kept and a picture is saved; it is answered No, and the
    // preview is then closed.
    imported.whenShown<QMessageBox>([&](QMessageBox *box) {
        question = box->text();
        width = box->sizeHint().width();
        box->grab().save(reportOutputPath(QStringLiteral("question.png"))); // for looking at
        box->button(QMessageBox::No)->click();
    });
    imported.whenModal("F_ImportacaoRegras", [](QWidget *modal) {
        ModalAnswerer::clickQueued(static_cast<TF_ImportacaoRegras *>(modal)->B_Sair);
    });
    click(imported, tools().B_Importar);
    // All 300 lines are counted in one sentence, and the box stays under 600 pixels wide.
    EXPECT_EQ(question, "Importar 300 regra(s) sem IBS/CBS assim mesmo?");
    EXPECT_LT(width, 600);
    EXPECT_EQ(ruleCount(), 12);
}

// A file's header is data: the refusal that quotes it shows it as it is,
// never as a heading.
TEST_F(RuleTools, AnImportHeaderOfMarkupShowsAsPlainText)
{
    const QString path = m_host.filePath("markup.csv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The header's first column is HTML markup, followed by DESCRICAO and one data line.
    file.write(R"(<h1 style="color:red">Regras</h1>;DESCRICAO)"
               "\r\n1;A\r\n");
    file.close();

    QLabel *label = nullptr;
    Qt::TextFormat boxFormat = Qt::AutoText;
    Qt::TextFormat labelFormat = Qt::AutoText;
    QString shown;
    ModalAnswerer imported;
    imported.answerFileDialog(path);
    imported.whenShown<QMessageBox>([&](QMessageBox *box) {
        boxFormat = box->textFormat();
        // qt_msgbox_label is the name QMessageBox gives its text label.
        label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (label) {
            labelFormat = label->textFormat();
            shown = label->text();
        }
        box->grab().save(reportOutputPath(QStringLiteral("markup-header.png")));
        box->accept();
    });
    click(imported, tools().B_Importar);
    // Both the box and its label must show the header as plain text, quoted exactly as written.
    EXPECT_EQ(boxFormat, Qt::PlainText);
    EXPECT_EQ(labelFormat, Qt::PlainText);
    EXPECT_EQ(shown,
              R"(Linha 1: "<h1 style="color:red">Regras</h1>" não é uma coluna da regra CT-e.)");
    EXPECT_EQ(ruleCount(), 12);
}

// Wherever a rule's words or a file's reach a label, they stay words.
TEST_F(RuleTools, DataShowsAsPlainTextInTheWindowsThatShowIt)
{
    // Rule 1's description becomes bold markup, and Localiza reloads the list so it shows.
    m_host->execute("update korva_fis.cte_regra set descricao = '<b>NEGRITO</b>' where "
                    "id_cte_regra = 1");
    m_list->B_Localiza->click();
    ASSERT_TRUE(m_list->MainTable->Locate("ID_CTE_REGRA", {1}));
    // The file's name begins with markup, which must reach the import window's file label as it
    // is.
    const QString markedFile = m_host.filePath("<i>regras.csv");
    QFile file(markedFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("DESCRICAO;ATIVA\r\nX;<u>sim</u>\r\n");
    file.close();
    // Each case names the button to press, the file to choose if there is one, the window
    // expected, its labels to read and the markup each label must show as it is.
    struct Case
    {
        QAbstractButton *button;
        QString fileToChoose;
        const char *window;
        QStringList labels;
        const char *markup;
    };
    const Case cases[] = {
            {tools().B_Historico, {}, "F_HistoricoRegra", {"txtRegra"}, "<b>NEGRITO</b>"},
            {tools().B_Importar, markedFile, "F_ImportacaoRegras", {"txtArquivo"}, "<i>regras"},
            {tools().B_Importar, markedFile, "F_ImportacaoRegras", {"txtResumo"}, "<u>sim</u>"},
    };
    for (const Case &c : cases) {
        // The trace names the case's labels, so a failure shows which case broke.
        SCOPED_TRACE(c.labels.join(',').toStdString());
        QList<std::pair<Qt::TextFormat, QString>> shown;
        ModalAnswerer script;
        // Only the import cases answer a file dialog; the history needs none.
        if (!c.fileToChoose.isEmpty())
            script.answerFileDialog(c.fileToChoose);
        script.whenModal(c.window, [&](QWidget *modal) {
            for (const QString &name : c.labels)
                if (auto *label = modal->findChild<QLabel *>(name))
                    shown.append({label->textFormat(), label->text()});
            // Each window is closed through its B_Sair button.
            ModalAnswerer::clickQueued(modal->findChild<QAbstractButton *>("B_Sair"));
        });
        click(script, c.button);
        // Every named label must be found, and each must show the markup as plain text.
        ASSERT_EQ(shown.size(), c.labels.size());
        for (const auto &[format, text] : shown) {
            EXPECT_EQ(format, Qt::PlainText);
            EXPECT_TRUE(text.contains(c.markup)) << text.toStdString();
        }
    }
}

} // namespace
