// The health check window through its widgets: opened from the rules list,
// a double click on a finding opens the rule on the page and in the edit
// concerned, and its rows are sorted by a title and printed as a listing.
#include "cte_rules/tf_diagnosticoregras.h"
#include "framework/dbtableview.h"
#include "framework/lookup/criteriagrid.h"
#include "framework/lookup/tf_filtroglobal2.h"
#include "framework/menuaction.h"
#include "framework/report/reportband.h"
#include "framework/report/reportlabel.h"
#include "framework/report/reportpreview.h"
#include "framework/report/tf_listagem5.h"
#include "rulescreens.h"

#include <QHeaderView>

using namespace korva::cte_rules;

namespace {

class HealthCheckWindow : public RegrasCTeScreens
{
protected:
    static TF_DiagnosticoRegras *window(QWidget *modal) { return static_cast<TF_DiagnosticoRegras *>(modal); }
    // Double-clicks the row of the finding about `column` of `rule`.
    static void doubleClickFinding(TF_DiagnosticoRegras *check, int rule, const QString &column)
    {
        ASSERT_TRUE(check->MainTable->Locate("ID_CTE_REGRA;COLUNA", {rule, column}))
            << rule << " " << column.toStdString();
        QTableView *grid = check->grdDiagnostico;
        const QHeaderView *header = grid->horizontalHeader();
        const QModelIndex cell = grid->model()->index(check->MainTable->RecNo() - 1,
                                                      header->logicalIndex(header->count() - 1));
        grid->scrollTo(cell);
        // A double click as a user makes it: pressed first, on the same cell.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    }
};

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
        script.whenModal("F_DiagnosticoRegras", [&findings, landing](QWidget *modal) {
            findings = window(modal)->MainTable->RecordCount();
            doubleClickFinding(window(modal), landing.rule, landing.column);
        });
        script.then([this](QWidget *modal) { return detailUp(modal); }, [this, landing](QWidget *) {
            SCOPED_TRACE(landing.column);
            EXPECT_EQ(m_list->MainTable->FieldByName("ID_CTE_REGRA").AsInteger(), landing.rule);
            if (landing.page)
                EXPECT_EQ(m_detail->pgcImpostos->currentWidget()->objectName(), landing.page);
            if (landing.innerPage)
                EXPECT_EQ(m_detail->pgFora->currentWidget()->objectName(), landing.innerPage);
            EXPECT_EQ(m_detail->focusWidget()->objectName(), landing.edit);
            // Leave without saving what the show sequence may have changed.
            m_list->MainTable->Cancel();
            ModalAnswerer::clickQueued(m_detail->B_Sair);
        });
    }
    script.whenModal("F_DiagnosticoRegras", [](QWidget *modal) { ModalAnswerer::clickQueued(window(modal)->B_Sair); });
    ModalAnswerer::clickQueued(m_list->B_Diagnostico);
    EXPECT_TRUE(QTest::qWaitFor([&] { return script.finished() && !QApplication::activeModalWidget(); }, 30000));
    script.stop();
    EXPECT_FALSE(script.timedOut());
    EXPECT_EQ(findings, 13);
    // Opening rules 17 and 18 ran their exit checks, which told what is wrong.
    EXPECT_EQ(script.texts(),
              (QStringList{"Situação Tributária IPI inválida ou não cadastrada.",
                           "A Classificação Tributária não pertence à Situação Tributária do IBS/CBS informada."}));
}

TEST_F(HealthCheckWindow, AFindingMendedOnItsRuleIsGoneOnceTheRuleIsSaved)
{
    ModalAnswerer script;
    int before = 0;
    int after = 0;
    script.whenModal("F_DiagnosticoRegras", [&](QWidget *modal) {
        before = window(modal)->MainTable->RecordCount();
        doubleClickFinding(window(modal), 15, "ALIQUOTA_FUNDO_POBREZA_DIFAL");
    });
    script.then([this](QWidget *modal) { return detailUp(modal); }, [this](QWidget *) {
        enterText(control("edtAliquotaFundoPobreza"), "2");
        ModalAnswerer::clickQueued(m_detail->B_Grava);
    });
    script.whenModal("F_DiagnosticoRegras", [&](QWidget *modal) {
        after = window(modal)->MainTable->RecordCount();
        // Back on the rule that was opened.
        EXPECT_EQ(window(modal)->MainTable->FieldByName("ID_CTE_REGRA").AsInteger(), 15);
        ModalAnswerer::clickQueued(window(modal)->B_Sair);
    });
    ModalAnswerer::clickQueued(m_list->B_Diagnostico);
    EXPECT_TRUE(QTest::qWaitFor([&] { return script.finished() && !QApplication::activeModalWidget(); }, 30000));
    script.stop();
    EXPECT_EQ(after, before - 1);
    EXPECT_DOUBLE_EQ(stored(15, "ALIQUOTA_FUNDO_POBREZA_DIFAL").toDouble(), 2);
}

TEST_F(HealthCheckWindow, ARuleTheListDoesNotShowIsToldAboutNotOpened)
{
    // The list filtered to leave rule 15 out.
    m_list->MainTable->Close();
    m_list->MainTable->SQL() << "/* Clausula WHERE */" << "WHERE ID_CTE_REGRA <> 15";
    m_list->MainTable->Open();
    ModalAnswerer script;
    script.whenModal("F_DiagnosticoRegras", [](QWidget *modal) {
        doubleClickFinding(window(modal), 15, "ALIQUOTA_INTERNA_DEST_DIFAL");
    });
    script.answerBox(QMessageBox::Ok);
    script.whenModal("F_DiagnosticoRegras", [](QWidget *modal) { ModalAnswerer::clickQueued(window(modal)->B_Sair); });
    // The menu item's shortcut opens the check as the button does.
    QApplication::setActiveWindow(m_list.get());
    QTest::keyClick(m_list.get(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(script.finished());
    script.stop();
    EXPECT_EQ(script.answeredTexts(),
              QStringList{"A regra 15 não está na lista de regras: um filtro da lista a esconde, ou um código de "
                          "Saída dela não está cadastrado."});
    EXPECT_FALSE(script.seen().contains("F_RegrasCTeDetalhe"));
}

TEST_F(HealthCheckWindow, FindingsAreSortedFilteredAndPrintedAsAList)
{
    ModalAnswerer script;
    QStringList severities;
    int errors = 0;
    QString title;
    int columns = 0;
    script.whenModal("F_DiagnosticoRegras", [&](QWidget *modal) {
        TF_DiagnosticoRegras *check = window(modal);
        EXPECT_EQ(check->windowTitle(), "Diagnóstico das Regras CT-e");
        EXPECT_FALSE(check->B_Novo->isVisible());
        EXPECT_FALSE(check->B_Exclui->isVisible());
        // A click on the severity's title puts the warnings after the errors.
        QHeaderView *header = check->grdDiagnostico->horizontalHeader();
        int severity = -1;
        for (int logical = 0; logical < header->count(); ++logical)
            if (check->grdDiagnostico->model()->headerData(logical, Qt::Horizontal).toString() == "Gravidade")
                severity = logical;
        ASSERT_GE(severity, 0);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(severity) + 5, header->height() / 2));
        for (check->MainTable->First(); !check->MainTable->Eof(); check->MainTable->Next())
            severities << check->MainTable->FieldByName("GRAVIDADE").AsString();
        fprintf(stderr,"step1 done %d\n", int(severities.size()));
        ModalAnswerer::clickQueued(check->B_Filtro);
    });
    script.whenModal("F_FiltroGlobal2", [](QWidget *modal) {
        auto *filter = static_cast<korva::framework::TF_FiltroGlobal2 *>(modal);
        QTest::mouseClick(filter->InsertCriterion, Qt::LeftButton);
        QWidget *panel = filter->DBCtrlGrid1->panel(0);
        auto *field = panel->findChild<QComboBox *>("DBComboBox1");
        field->setCurrentIndex(field->findText("GRAVIDADE"));
        ::enterText(panel->findChild<QLineEdit *>("DBEdit1"), "Erro");
        fprintf(stderr,"step2 done\n");
        ModalAnswerer::clickQueued(filter->B_OK);
    });
    script.whenModal("F_DiagnosticoRegras", [&](QWidget *modal) {
        errors = window(modal)->MainTable->RecordCount(); fprintf(stderr,"step3 %d\n", errors);
        ModalAnswerer::clickQueued(window(modal)->B_Print);
    });
    script.whenOpen<korva::framework::report::ReportPreview>([&](auto *preview) {
        if (auto *listing = qApp->findChild<korva::framework::TF_Listagem5 *>("F_Listagem5")) {
            title = listing->QRLabel1->caption();
            columns = int(listing->ColumnHeaderBand1->items().size());
        }
        fprintf(stderr,"step4\n"); preview->reject();
    });
    script.whenModal("F_DiagnosticoRegras", [](QWidget *modal) { fprintf(stderr,"step5\n"); ModalAnswerer::clickQueued(window(modal)->B_Sair); });
    ModalAnswerer::clickQueued(m_list->B_Diagnostico);
    EXPECT_TRUE(QTest::qWaitFor([&] { return script.finished() && !QApplication::activeModalWidget(); }, 30000));
    script.stop();
    EXPECT_EQ(severities, QStringList(7, "Erro") + QStringList(6, "Aviso"));
    EXPECT_EQ(errors, 7);
    EXPECT_EQ(title, "Listagem Diagnóstico das Regras CT-e");
    EXPECT_EQ(columns, 5);
}

} // namespace
