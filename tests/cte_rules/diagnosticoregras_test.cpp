// The health check window through its widgets: opened from the rules list,
// a double click on a finding opens the rule on the page and in the edit
// concerned, and its rows are sorted by a title and printed as a listing.
#include "cte_rules/tf_diagnosticoregras.h"
#include "framework/dbtableview.h"
#include "framework/lookup/criteriagrid.h"
#include "framework/lookup/tf_filtroglobal2.h"
#include "framework/menuaction.h"
#include "framework/core/languagedispatcher.h"
#include "framework/report/reportpreview.h"
#include "framework/report/tf_listagem5.h"
#include "pdfinspection.h"
#include "reportoutputdir.h"
#include "rulescreens.h"

#include <QHeaderView>

using namespace korva::cte_rules;
using korva::framework::LanguageDispatcher;

namespace {

class HealthCheckWindow : public RegrasCTeScreens
{
protected:
    // Handlers get the modal as a plain QWidget; the cast holds only for steps registered for
    // F_DiagnosticoRegras.
    static TF_DiagnosticoRegras *window(QWidget *modal)
    {
        return static_cast<TF_DiagnosticoRegras *>(modal);
    }
    // Opens the health check from the list and waits until the script has
    // run and every window it opened is closed.
    void runHealthCheck(ModalAnswerer &script)
    {
        ModalAnswerer::clickQueued(m_list->B_Diagnostico);
        // Finishing the script is not enough: the wait also lasts until no modal window is left
        // open, so the checks after it run on a closed window.
        EXPECT_TRUE(QTest::qWaitFor(
                [&] { return script.finished() && !QApplication::activeModalWidget(); }, 30000));
        script.stop();
    }
    // Double-clicks the row of the finding about `column` of `rule`.
    static void doubleClickFinding(TF_DiagnosticoRegras *check, int rule, const QString &column)
    {
        // Locate also moves the current record, whose 1-based RecNo then gives the grid row:
        // record 3 is model row 2.
        ASSERT_TRUE(check->MainTable->Locate("ID_CTE_REGRA;COLUNA", {rule, column}))
                << rule << " " << column.toStdString();
        QTableView *grid = check->grdDiagnostico;
        const QHeaderView *header = grid->horizontalHeader();
        // The last column on screen is taken through the header's visual order, so the click lands
        // on a shown cell even if columns were moved.
        const QModelIndex cell = grid->model()->index(check->MainTable->RecNo() - 1,
                                                      header->logicalIndex(header->count() - 1));
        grid->scrollTo(cell);
        // A double click as a user makes it: pressed first, on the same cell.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    }
};

// Where opening a finding must leave the detail screen: its rule, the outer and inner tab pages
// (null when the page is not checked), and the object name of the focused edit.
struct Landing
{
    int rule;
    const char *column;
    const char *page; // the outer page; null: the header above the pages
    const char *innerPage;
    const char *edit;
};

TEST_F(HealthCheckWindow, ADoubleClickedFindingOpensItsRuleOnThePageAndEditConcerned)
{
    // Covers a finding on each place of the detail screen: a DIFAL page, an inner page of the
    // entry taxes, the IBS/CBS page, the exit taxes and the header above the pages.
    const Landing landings[] = {
            {15, "ALIQUOTA_FUNDO_POBREZA_DIFAL", "tsDIFAL", nullptr, "edtAliquotaFundoPobreza"},
            {17, "ENT_SIT_TRIBUTARIA_IPI", "tabImpostoEntrada", "tabDentroEntrada", "edtCstIpi"},
            {18, "CLASSIFICACAO_TRIB_IBS_CBS", "tabIBSCBS", nullptr, "edtClassTrib"},
            {16, "ALIQUOTA_COFINS", "tabImpostoSaida", nullptr, "edtAliquotaCofins"},
            {19, "OBSERVACAO", nullptr, nullptr, "mmObservacao"},
    };
    ModalAnswerer script;
    int findings = 0;
    for (const Landing &landing : landings) {
        // For each landing, two steps are registered: the check window double-clicks the finding,
        // then the detail screen it opens is checked and closed, bringing the check window back
        // for the next landing.
        script.whenModal("F_DiagnosticoRegras", [&findings, landing](QWidget *modal) {
            findings = window(modal)->MainTable->RecordCount();
            doubleClickFinding(window(modal), landing.rule, landing.column);
        });
        // The first callback only decides that the window is the detail screen; the second runs on
        // it.
        script.then([this](QWidget *modal) { return detailUp(modal); },
                    [this, landing](QWidget *) {
                        SCOPED_TRACE(landing.column);
                        EXPECT_EQ(m_list->MainTable->FieldByName("ID_CTE_REGRA").AsInteger(),
                                  landing.rule);
                        if (landing.page) {
                            EXPECT_EQ(m_detail->pgcImpostos->currentWidget()->objectName(),
                                      landing.page);
                        }
                        if (landing.innerPage) {
                            EXPECT_EQ(m_detail->pgFora->currentWidget()->objectName(),
                                      landing.innerPage);
                        }
                        EXPECT_EQ(m_detail->focusWidget()->objectName(), landing.edit);
                        // Leave without saving what the show sequence may have changed.
                        m_list->MainTable->Cancel();
                        ModalAnswerer::clickQueued(m_detail->B_Sair);
                    });
    }
    script.whenModal("F_DiagnosticoRegras",
                     [](QWidget *modal) { ModalAnswerer::clickQueued(window(modal)->B_Sair); });
    runHealthCheck(script);
    EXPECT_FALSE(script.timedOut());
    // The count is read each time the check window comes up; with the rules unchanged it is always
    // the same.
    EXPECT_EQ(findings, 13);
    // Opening rules 17 and 18 ran their exit checks, which told what is wrong.
    EXPECT_EQ(script.texts(),
              (QStringList{"Situação Tributária IPI inválida ou não cadastrada.",
                           "A Classificação Tributária não pertence à Situação Tributária do "
                           "IBS/CBS informada."}));
}

TEST_F(HealthCheckWindow, AFindingMendedOnItsRuleIsGoneOnceTheRuleIsSaved)
{
    ModalAnswerer script;
    int before = 0;
    int after = 0;
    script.whenModal("F_DiagnosticoRegras", [&](QWidget *modal) {
        // Counted before the rule is opened, to compare with the count when the check window comes
        // back after the save.
        before = window(modal)->MainTable->RecordCount();
        doubleClickFinding(window(modal), 15, "ALIQUOTA_FUNDO_POBREZA_DIFAL");
    });
    script.then([this](QWidget *modal) { return detailUp(modal); },
                [this](QWidget *) {
                    // 2 is typed into the edit the finding pointed at, and saving the rule runs
                    // the check again.
                    enterText(control("edtAliquotaFundoPobreza"), "2");
                    ModalAnswerer::clickQueued(m_detail->B_Grava);
                });
    script.whenModal("F_DiagnosticoRegras", [&](QWidget *modal) {
        after = window(modal)->MainTable->RecordCount();
        // Back on the rule that was opened.
        EXPECT_EQ(window(modal)->MainTable->FieldByName("ID_CTE_REGRA").AsInteger(), 15);
        ModalAnswerer::clickQueued(window(modal)->B_Sair);
    });
    runHealthCheck(script);
    EXPECT_EQ(after, before - 1);
    EXPECT_DOUBLE_EQ(stored(15, "ALIQUOTA_FUNDO_POBREZA_DIFAL").toDouble(), 2);
}

TEST_F(HealthCheckWindow, ARuleTheListDoesNotShowIsToldAboutNotOpened)
{
    // The list filtered to leave rule 15 out.
    m_list->MainTable->Close();
    // The SQL is changed only while the table is closed; the marker comment line comes before the
    // WHERE clause that hides rule 15.
    m_list->MainTable->SQL() << "/* Clausula WHERE */"
                             << "WHERE ID_CTE_REGRA <> 15";
    m_list->MainTable->Open();
    ModalAnswerer script;
    script.whenModal("F_DiagnosticoRegras", [](QWidget *modal) {
        doubleClickFinding(window(modal), 15, "ALIQUOTA_INTERNA_DEST_DIFAL");
    });
    // The message tells why the rule cannot be opened; once it is answered, the check window comes
    // back and the next step closes it.
    script.answerBox(QMessageBox::Ok);
    script.whenModal("F_DiagnosticoRegras",
                     [](QWidget *modal) { ModalAnswerer::clickQueued(window(modal)->B_Sair); });
    // The menu item's shortcut opens the check as the button does.
    QApplication::setActiveWindow(m_list.get());
    // The window is made active first so the shortcut reaches the list's menu item. The whole
    // modal sequence runs inside this key click, so the script is already finished when it
    // returns.
    QTest::keyClick(m_list.get(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(script.finished());
    script.stop();
    EXPECT_EQ(script.answeredTexts(),
              QStringList{"A regra 15 não está na lista de regras: um filtro da lista a esconde, "
                          "ou um código de "
                          "Saída dela não está cadastrado."});
    EXPECT_FALSE(script.seen().contains("F_RegrasCTeDetalhe"));
}

TEST_F(HealthCheckWindow, FindingsAreSortedFilteredAndPrintedAsAList)
{
    ModalAnswerer script;
    QStringList severities;
    int errors = 0;
    const QString pdfPath = reportOutputPath("diagnostico.pdf");
    script.whenModal("F_DiagnosticoRegras", [&](QWidget *modal) {
        TF_DiagnosticoRegras *check = window(modal);
        EXPECT_EQ(check->windowTitle(), "Diagnóstico das Regras CT-e");
        EXPECT_FALSE(check->B_Novo->isVisible());
        EXPECT_FALSE(check->B_Exclui->isVisible());
        // A click on the severity's title sorts the warnings ("Aviso") first.
        QHeaderView *header = check->grdDiagnostico->horizontalHeader();
        // Found by its title because the column's position is not fixed; -1 stays if no title
        // matches.
        int severity = -1;
        for (int logical = 0; logical < header->count(); ++logical)
            if (check->grdDiagnostico->model()->headerData(logical, Qt::Horizontal).toString()
                == "Gravidade")
                severity = logical;
        ASSERT_GE(severity, 0);
        // The click goes 5 pixels into the section, so it sorts instead of landing on the boundary
        // used for resizing.
        QTest::mouseClick(header->viewport(),
                          Qt::LeftButton,
                          {},
                          QPoint(header->sectionViewportPosition(severity) + 5,
                                 header->height() / 2));
        // Walking the dataset reads the rows in the order the sort left them.
        for (check->MainTable->First(); !check->MainTable->Eof(); check->MainTable->Next())
            severities << check->MainTable->FieldByName("GRAVIDADE").AsString();
        ModalAnswerer::clickQueued(check->B_Filtro);
    });
    script.whenModal("F_FiltroGlobal2", [](QWidget *modal) {
        auto *filter = static_cast<korva::framework::TF_FiltroGlobal2 *>(modal);
        QTest::mouseClick(filter->InsertCriterion, Qt::LeftButton);
        QWidget *panel = filter->DBCtrlGrid1->panel(0);
        auto *field = panel->findChild<QComboBox *>("DBComboBox1");
        const int wanted = field->findText("GRAVIDADE");
        ASSERT_GE(wanted, 0);
        // The field is chosen with Down keys, as a user picks it, until the combo reaches the
        // index of GRAVIDADE.
        while (field->currentIndex() < wanted)
            QTest::keyClick(field, Qt::Key_Down);
        ::enterText(panel->findChild<QLineEdit *>("DBEdit1"), "Erro");
        ModalAnswerer::clickQueued(filter->B_OK);
    });
    script.whenModal("F_DiagnosticoRegras", [&](QWidget *modal) {
        // After the filter only rows of severity "Erro" remain, 8 of them.
        errors = window(modal)->MainTable->RecordCount();
        ModalAnswerer::clickQueued(window(modal)->B_Print);
    });
    script.whenOpen<korva::framework::report::ReportPreview>([&](auto *preview) {
        // The listing is exported only if it exists; if not, the file is never written and the PDF
        // checks below fail.
        if (auto *listing = qApp->findChild<korva::framework::TF_Listagem5 *>("F_Listagem5"))
            listing->exportPdf(pdfPath);
        preview->reject();
    });
    script.whenModal("F_DiagnosticoRegras",
                     [](QWidget *modal) { ModalAnswerer::clickQueued(window(modal)->B_Sair); });
    runHealthCheck(script);
    EXPECT_FALSE(script.timedOut());
    // Rule 16 without IBS/CBS and outside the Simples Nacional is an error.
    EXPECT_EQ(severities, QStringList(5, "Aviso") + QStringList(8, "Erro"));
    EXPECT_EQ(errors, 8);

    const PdfInspection pdf(pdfPath);
    ASSERT_GE(pdf.pageCount(), 1);
    pdf.renderPng(1, 80);
    EXPECT_TRUE(pdf.contains("Listagem Diagnóstico das Regras CT-e", 1));
    for (const char *title : {"Código", "Descrição", "Gravidade", "Campo", "Mensagem"})
        EXPECT_NE(pdf.find(QString::fromUtf8(title), 1), nullptr) << title;
    // The filtered rows, the longest message in full.
    EXPECT_TRUE(
            pdf.contains("CST ICMS 10 não aceita no CT-e (aceitas: 00, 20, 40, 41, 51, 60 e 90)."));
    EXPECT_TRUE(pdf.contains("FALHA: OBSERVACAO INVALIDA"));
    // The word "Aviso" is absent because the filter kept only errors.
    EXPECT_FALSE(pdf.contains("Aviso"));
}

TEST_F(HealthCheckWindow, TheListButtonFitsItsCaptionInEveryLanguageAndHasAShortcutOfItsOwn)
{
    LanguageDispatcher dispatcher;
    // The dispatcher is registered as the main one for this test only and removed at the end, so
    // later tests run without it.
    LanguageDispatcher::setMain(&dispatcher);
    QStringList captions;
    for (int language : {LanguageDispatcher::Portuguese,
                         LanguageDispatcher::Spanish,
                         LanguageDispatcher::English}) {
        dispatcher.setActiveLanguage(language);
        captions << m_list->B_Diagnostico->text();
        // In each language the caption must fit the button's width, and its height the toolbar's
        // button height.
        EXPECT_LE(m_list->B_Diagnostico->sizeHint().width(), m_list->B_Diagnostico->width());
        EXPECT_LE(m_list->B_Diagnostico->sizeHint().height(),
                  korva::framework::ToolBarButton::Height);
        EXPECT_EQ(m_list->Diagnostico1->text(), m_list->B_Diagnostico->text());
    }
    LanguageDispatcher::setMain(nullptr);
    EXPECT_EQ(captions, (QStringList{"&Diagnóstico", "&Diagnóstico", "&Diagnose"}));
    // Wider than the others for "Diagnóstico", and only as wide as needed.
    EXPECT_GT(m_list->B_Diagnostico->width(), korva::framework::ToolBarButton::Width);
    EXPECT_LT(m_list->B_Diagnostico->width(), 2 * korva::framework::ToolBarButton::Width);
    const QIcon picture = m_list->B_Diagnostico->icon();
    // At a device pixel ratio of 2 the same 16×16 icon gives a 32×32 pixmap, so the picture has a
    // version for high-density screens.
    EXPECT_EQ(picture.pixmap(QSize(16, 16), 1.0).size(), QSize(16, 16));
    EXPECT_EQ(picture.pixmap(QSize(16, 16), 2.0).size(), QSize(32, 32));
    int sameShortcut = 0;
    // Counts every menu item with the same shortcut as Diagnostico1; 1 means only Diagnostico1
    // itself has it.
    for (const QAction *item : m_list->findChildren<korva::framework::MenuAction *>())
        sameShortcut += item->shortcut() == m_list->Diagnostico1->shortcut();
    EXPECT_EQ(sameShortcut, 1);
}

// Runs the health check once for each language value passed by INSTANTIATE_TEST_SUITE_P.
class HealthCheckPicture : public HealthCheckWindow, public ::testing::WithParamInterface<int>
{};

// Pictures for looking at: <build>/report-output/HealthCheckPicture.*/diagnostico.png.
TEST_P(HealthCheckPicture, ShowsTheFindingsInTheActiveLanguage)
{
    LanguageDispatcher dispatcher;
    LanguageDispatcher::setMain(&dispatcher);
    dispatcher.setActiveLanguage(GetParam());
    const bool english = GetParam() == LanguageDispatcher::English;
    QStringList titles;
    QString caption;
    QString severity;
    ModalAnswerer script;
    script.whenModal("F_DiagnosticoRegras", [&](QWidget *modal) {
        TF_DiagnosticoRegras *check = window(modal);
        caption = check->windowTitle();
        // Only columns on screen are listed, so hidden key columns are left out of the titles.
        for (int column = 0; column < check->grdDiagnostico->model()->columnCount(); ++column)
            if (!check->grdDiagnostico->isColumnHidden(column))
                titles << check->grdDiagnostico->model()
                                  ->headerData(column, Qt::Horizontal)
                                  .toString();
        // The severity of the first record shows that the values are translated as well as the
        // titles.
        severity = check->MainTable->FieldByName("GRAVIDADE").AsString();
        EXPECT_TRUE(check->grab().save(reportOutputPath("diagnostico.png")));
        ModalAnswerer::clickQueued(check->B_Sair);
    });
    runHealthCheck(script);
    // Removed before the checks, so a failed expectation does not leave the dispatcher set for
    // later tests.
    LanguageDispatcher::setMain(nullptr);
    EXPECT_EQ(caption, english ? "CT-e Rules Health Check" : "Diagnóstico das Regras CT-e");
    EXPECT_EQ(titles,
              (english ? QStringList{"Code", "Description", "Severity", "Field", "Message"}
                       : QStringList{"Código", "Descrição", "Gravidade", "Campo", "Mensagem"}));
    EXPECT_EQ(severity, english ? "Error" : "Erro");
}

// Portuguese and English only; both are checked against fixed texts above.
INSTANTIATE_TEST_SUITE_P(Languages,
                         HealthCheckPicture,
                         ::testing::Values(LanguageDispatcher::Portuguese,
                                           LanguageDispatcher::English));

} // namespace
