// Pictures of both screens in Portuguese and English, for looking at:
// <build>/screenshots/cte_rules_*.png.
#include "cte_rules/files/ruleimport.h"
#include "cte_rules/history/tf_historicoregra.h"
#include "cte_rules/files/tf_importacaoregras.h"
#include "cte_rules/healthcheck/tf_diagnosticoregras.h"
#include "cte_rules/taxtables/tf_aliquotasibscbs.h"
#include "cte_rules/taxtables/tf_aliquotasibscbsdetalhe.h"
#include "cte_rules/list/tf_alteracaolote.h"
#include "cte_rules/list/tf_regrascte.h"
#include "cte_rules/list/tf_regrasctedetalhe.h"
#include "cte_rules/preview/tf_simulacaocte.h"
#include "db/query.h"
#include "framework/core/languagedispatcher.h"
#include "framework/dbedit.h"
#include "framework/dbtableview.h"
#include "framework/toolbarbutton.h"
#include "modalanswerer.h"
#include "screenfixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTabWidget>
#include <QTest>

using namespace korva::cte_rules;
using korva::framework::LanguageDispatcher;

namespace {

// Each picture in the test's language, "pt" or "en" in its name.
class Screenshots : public ScreenFixture, public ::testing::WithParamInterface<int>
{
public:
    // The dispatcher is made main after the base setup, so every screen built in the test uses the
    // parameter's language.
    void SetUp() override
    {
        ScreenFixture::SetUp();
        LanguageDispatcher::setMain(&m_dispatcher);
        m_dispatcher.setActiveLanguage(GetParam());
    }
    // Cleared before the base teardown, since the dispatcher is a member of this fixture.
    void TearDown() override
    {
        LanguageDispatcher::setMain(nullptr);
        ScreenFixture::TearDown();
    }
    // Any language other than English names its pictures "pt".
    static QString language() { return GetParam() == LanguageDispatcher::English ? "en" : "pt"; }

private:
    LanguageDispatcher m_dispatcher;
};

QString pictureDir()
{
    // Pictures go under KORVA_BUILD_DIR, or under the system temp folder when it is not set;
    // mkpath creates the folder and any missing parents.
    const QString dir = qEnvironmentVariable("KORVA_BUILD_DIR", QDir::tempPath())
                        + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir;
}

void save(QWidget *widget, const QString &name)
{
    const QString file = pictureDir() + QStringLiteral("/cte_rules_%1.png").arg(name);
    // A failed write is reported with the file name but does not stop the test.
    EXPECT_TRUE(widget->grab().save(file)) << file.toStdString();
}

// The list shown and pictured, on rule 1.
void showList(TF_RegrasCTe &list, const QString &name)
{
    // Shown without blocking, then 50 ms of event processing so the list is laid out and painted
    // before the grab.
    list.ShowModeless();
    QTest::qWait(50);
    save(&list, name);
    // The cursor goes to rule 1, so B_Altera opens that rule.
    ASSERT_TRUE(list.MainTable->Locate("ID_CTE_REGRA", {1}));
}

// The show sequence may have zeroed closed rates: the detail screen is left
// without saving.
void leaveUnsaved(ModalAnswerer &script, TF_RegrasCTeDetalhe *detail)
{
    // Matches any modal other than the detail dialog; a box that offers No gets No, and a modal
    // without that button is left alone.
    script.then([detail](QWidget *modal) { return modal && modal != detail; },
                [](QWidget *modal) {
                    auto *box = qobject_cast<QMessageBox *>(modal);
                    if (box && box->button(QMessageBox::No))
                        box->button(QMessageBox::No)->click();
                });
}

TEST_P(Screenshots, ListAndEveryDetailPage)
{
    const QString language = Screenshots::language();

    TF_RegrasCTe list;
    showList(list, "list_" + language);

    TF_RegrasCTeDetalhe *detail = list.F_RegrasCTeDetalhe;
    bool pictured = false;
    ModalAnswerer script;
    script.whenModal("F_RegrasCTeDetalhe", [&](QWidget *) {
        // Set inside the step, so the wait at the end knows the pictures were taken.
        pictured = true;
        save(detail, "detail_saida_" + language);
        detail->pgcImpostos->setCurrentWidget(detail->tabImpostoEntrada);
        save(detail, "detail_dentro_" + language);
        detail->pgFora->setCurrentWidget(detail->TabSheet2);
        save(detail, "detail_fora_" + language);
        detail->pgcImpostos->setCurrentWidget(detail->tsDIFAL);
        save(detail, "detail_difal_" + language);
        detail->pgcImpostos->setCurrentWidget(detail->tabIBSCBS);
        save(detail, "detail_ibscbs_" + language);
        // The preview opens as a modal of its own, handled by the next step.
        ModalAnswerer::clickQueued(detail->btnSimularCTe);
    });
    script.whenModal("F_SimulacaoCTe", [&](QWidget *modal) {
        auto *preview = static_cast<TF_SimulacaoCTe *>(modal);
        // BA is chosen as the end state before the picture.
        preview->cbxUfFim->setCurrentText("BA");
        save(preview, "simulacao_" + language);
        ModalAnswerer::clickQueued(preview->B_Sair);
    });
    // When the detail dialog is the modal again after the preview has closed, it is left.
    script.then([detail](QWidget *modal) { return modal == detail; },
                [detail](QWidget *) { ModalAnswerer::clickQueued(detail->B_Sair); });
    leaveUnsaved(script, detail);
    ModalAnswerer::clickQueued(list.B_Altera);
    // Waits up to 20 s for both the pictures and the closing of the dialog.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pictured && !detail->isVisible(); }, 20000));
}

TEST_P(Screenshots, HistoryAndImportPreview)
{
    const QString language = Screenshots::language();

    fixServerDay(QDate(2026, 12, 15));
    m_host->writeSessionUser(QStringLiteral("ANA.FISCAL"));
    // Two updates under two session users give rule 4 history entries by different users.
    m_host->execute(
            QStringLiteral("update korva_fis.cte_regra set entrada_reducao_icms = 41.67, "
                           "observacao = 'Carga tributária de 7%.' where id_cte_regra = 4"));
    m_host->writeSessionUser(QStringLiteral("JOSE.CONTABIL"));
    m_host->execute(QStringLiteral(
            "update korva_fis.cte_regra set ent_sit_trib_icms_fora = '20', "
            "ent_reducao_fora = 41.67, regime_simples_icms = 1 where id_cte_regra = 4"));
    // And the rates of 2027 prepared ahead.
    scheduleVersion(4, QDate(2027, 1, 1), {{"ALIQUOTA_IBS_UF", 0.05}, {"ALIQUOTA_IBS_MUN", 0.05}});
    TF_HistoricoRegra history;
    ModalAnswerer pictures;
    pictures.whenModal(QStringLiteral("F_HistoricoRegra"), [&](QWidget *) {
        save(&history, "history_" + language);
        ModalAnswerer::clickQueued(history.B_Sair);
    });
    // Mostra returns once the step has clicked B_Sair.
    history.Mostra(4, QStringLiteral("CARGA FRACIONADA COM REDUCAO DE BASE"));

    // Rules of another database: one new, one that repeats it, one refused.
    const QString file = m_host.filePath(QStringLiteral("import.csv"));
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // A header row, then three rules separated by semicolons with decimal commas; the third one's
    // empty CFOP makes it the refused one.
    csv.write("DESCRICAO;SITUACAO_TRIBUTARIA_ICMS;CFOP;SITUACAO_TRIBUTARIA_PIS_COFINS;ALIQUOTA_PIS;"
              "ALIQUOTA_COFINS;SITUACAO_TRIBUTARIA_IBS_CBS;CLASSIFICACAO_TRIB_IBS_CBS;ALIQUOTA_IBS_"
              "UF;ALIQUOTA_CBS\n"
              "FRETE CLIENTE NOVO;00;5353;01;1,65;7,6;000;000001;0,1;0,9\n"
              "TRANSPORTE ESTADUAL;00;5353;01;1,65;7,6;000;000001;0,1;0,9\n"
              "FRETE SEM CFOP;00;;01;1,65;7,6;000;000001;0,1;0,9\n");
    csv.close();
    // The file is read into the import, and the preview is built over it.
    RuleImport import(IbsCbs::Present);
    import.read(file);
    TF_ImportacaoRegras preview(import);
    ModalAnswerer previewPicture;
    previewPicture.whenModal(QStringLiteral("F_ImportacaoRegras"), [&](QWidget *) {
        save(&preview, "import_" + language);
        ModalAnswerer::clickQueued(preview.B_Sair);
    });
    preview.Mostra(file);
}

TEST_P(Screenshots, NextVersionsOnTheListAndTheVersionsPage)
{
    const QString language = Screenshots::language();

    // The 2027 rates prepared ahead on 15/12/2026, one rule also for July.
    fixServerDay(QDate(2026, 12, 15));
    m_host->writeSessionUser(QStringLiteral("ANA.FISCAL"));
    const QVariantMap rates2027 = {{"ALIQUOTA_IBS_UF", 0.05}, {"ALIQUOTA_IBS_MUN", 0.05}};
    // Rules 1, 2 and 4 get the 2027 state and city rates; rule 1 also gets a July version with
    // today's values, so the list shows its nearest start, 01/01/2027.
    for (int id : {1, 2, 4})
        scheduleVersion(id, QDate(2027, 1, 1), rates2027);
    scheduleVersion(1, QDate(2027, 7, 1), {});

    TF_RegrasCTe list;
    list.resize(1750, 446); // wide enough for the last column
    showList(list, "list_versions_" + language);

    TF_RegrasCTeDetalhe *detail = list.F_RegrasCTeDetalhe;
    bool pictured = false;
    ModalAnswerer script;
    script.whenModal("F_RegrasCTeDetalhe", [&](QWidget *) {
        detail->pgcImpostos->setCurrentWidget(detail->tabVigencias);
        save(detail, "detail_vigencias_" + language);
        pictured = true;
        ModalAnswerer::clickQueued(detail->B_Sair);
    });
    leaveUnsaved(script, detail);
    ModalAnswerer::clickQueued(list.B_Altera);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pictured && !detail->isVisible(); }, 20000));
}

TEST_P(Screenshots, StandardRatesAndTheHealthCheckAsOfADate)
{
    // A local dispatcher replaces the fixture's as main for this test.
    LanguageDispatcher dispatcher;
    LanguageDispatcher::setMain(&dispatcher);
    dispatcher.setActiveLanguage(GetParam());
    const QString language = GetParam() == LanguageDispatcher::English ? "en" : "pt";

    TF_AliquotasIbsCbs rates;
    rates.ShowModeless();
    QTest::qWait(50);
    save(&rates, "rates_" + language);
    // The last rate row is the one that B_Altera opens.
    rates.MainTable->Last();
    ModalAnswerer detail;
    detail.whenModal(QStringLiteral("F_AliquotasIbsCbsDetalhe"), [&](QWidget *modal) {
        save(modal, "rates_detail_" + language);
        ModalAnswerer::clickQueued(rates.F_AliquotasIbsCbsDetalhe->B_Sair);
    });
    ModalAnswerer::clickQueued(rates.B_Altera);
    EXPECT_TRUE(QTest::qWaitFor([&] { return detail.finished(); }, 20000));
    // Once the step has run, the answerer is stopped so it does not act on the windows that
    // follow.
    detail.stop();

    TF_RegrasCTe list;
    list.ShowModeless();
    TF_DiagnosticoRegras check(list);
    check.ShowModeless();
    // The reference date is set before the picture.
    check.edtDataReferencia->setDate(QDate(2027, 1, 1));
    QTest::qWait(50);
    save(&check, "healthcheck_" + language);
    LanguageDispatcher::setMain(nullptr);
}

// The 2027 rates of IBS and CBS for the taxed rules, previewed; one of them
// holds an entry code that is not registered.
TEST_P(Screenshots, MassChange)
{
    LanguageDispatcher dispatcher;
    LanguageDispatcher::setMain(&dispatcher);
    dispatcher.setActiveLanguage(GetParam());
    const QString language = GetParam() == LanguageDispatcher::English ? "en" : "pt";
    // Server time at 10:00 on 10/12/2026, before the 2027 start entered below.
    m_host.setServerTime(QDateTime(QDate(2026, 12, 10), QTime(10, 0)));
    // Only the sound rules stay, so the selected row positions cover none of the faulty ones.
    keepOnlySoundDemoRules(*m_host);
    // Rule 3 gets entry code 77 both in the rule and in its versions.
    for (const char *table : {"korva_fis.cte_regra", "korva_fis.cte_regra_vigencia"})
        m_host->execute(QStringLiteral("update %1 set ent_sit_tributaria_ipi = '77' "
                                       "where id_cte_regra = 3")
                                .arg(QLatin1String(table)));

    TF_RegrasCTe list;
    list.ShowModeless();
    auto *grid = list.grdRegrasCTeDBTableView1;
    grid->clearSelection();
    // Rows 5 and 8 are left out of the selection.
    for (int row : {0, 1, 2, 3, 4, 6, 7, 9, 10})
        grid->selectionModel()->select(grid->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    TF_AlteracaoLote window(list, &list);
    ModalAnswerer script;
    script.whenModal("F_AlteracaoLote", [&](QWidget *) {
        for (const auto &[edit, value] : {std::pair{"edtAliqIbsUf", "0,05"},
                                          std::pair{"edtAliqIbsMun", "0,05"},
                                          std::pair{"edtAliqCbs", "8,8"}})
            enterText(window.findChild<korva::framework::DbEdit *>(QLatin1String(edit)),
                      QLatin1String(value));
        window.edtVigenciaLote->setDate(QDate(2027, 1, 1));
        // The preview is run before the picture is taken.
        window.B_Visualizar->click();
        save(&window, "masschange_" + language);
        ModalAnswerer::clickQueued(window.B_Sair);
    });
    // Mostra returns once the step has clicked B_Sair, so the script should be finished by then.
    window.Mostra();
    EXPECT_TRUE(script.finished());
    LanguageDispatcher::setMain(nullptr);
}

// Each test runs once with each language value.
INSTANTIATE_TEST_SUITE_P(Languages,
                         Screenshots,
                         ::testing::Values(int(LanguageDispatcher::Portuguese),
                                           int(LanguageDispatcher::English)));

} // namespace
