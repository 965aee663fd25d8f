#pragma once

#include "cte_rules/list/ibscbschecks.h"
#include "cte_rules/list/taxcodechecks.h"
#include "cte_rules/rule/ruleversions.h"
#include "framework/tf_detailgrid5.h"

#include <QDate>

#include <functional>
#include <vector>

class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QTabWidget;
class QToolButton;

namespace korva::db {
class DataSource;
class MemTable;
} // namespace korva::db

namespace korva::framework {
class ToolBarButton;
class DbCheckBox;
class DbEdit;
class DbMemo;
class DbRadioGroup;
class DbTableView;
class DbText;
} // namespace korva::framework

namespace korva::cte_rules {

// Edits one CT-e rule: the current row of its list's query, through the
// list's data source. Each code is checked when it is left or chosen, and
// the code's tax type opens or closes the rate fields of its tax.
//
// Where the host's database keeps versions of the rules, a change may be
// saved to take effect on a later day: the rule in force stays as it is and
// the edited values become a version from that day.
class TF_RegrasCTeDetalhe : public framework::TF_DetailGrid5
{
    Q_OBJECT
public:
    TF_RegrasCTeDetalhe(db::DataSource &listSource, QWidget *parent);

    // AlteraRegistro, with the control of the rule's column `field` in front
    // and holding the focus once the screen is up.
    void editShowingField(db::Query &MTable, const QString &field);

    // Rate rules (see TaxCodeChecks).
    void verifica_situacao_pis_cofins(const QString &situacao_pis_cofins, const QString &tipoCST);
    void verifica_situacao_icms_entrada(const QString &situacao_icms, const QString &tipoCST);
    void verifica_situacao_ipi_entrada(const QString &situacao_ipi, const QString &TipoCST);
    void verifica_situacao_pis_cofins_entrada(const QString &situacao_pis_cofins,
                                              const QString &TipoCST);

    // The preview of the CT-e tax group this rule yields.
    framework::ToolBarButton *btnSimularCTe;

    // Header.
    framework::DbText *txtCodigo;
    framework::DbEdit *edtDescricao;
    framework::DbMemo *mmObservacao;
    QToolButton *b_VariaveisOBS;
    framework::DbEdit *edtCfop;
    QToolButton *btnCfop;
    framework::DbText *txtCfop;
    framework::DbCheckBox *chkAtiva;
    QTabWidget *pgcImpostos;

    // "Impostos Saída".
    QWidget *tabImpostoSaida;
    QGroupBox *gpbSaidaIcms;
    framework::DbEdit *edtSitTritutaria;
    QToolButton *btnSitTributaria;
    framework::DbText *txtSitTributaria;
    framework::DbCheckBox *cbxSimples;
    framework::DbCheckBox *cbxBaseCalculoZero;
    framework::DbCheckBox *cbxDeduzirICMS;
    framework::DbEdit *edtInstCobranca;
    QToolButton *btnInstCobranca;
    framework::DbText *lblDescInstCobranca;
    QGroupBox *gpbPisCofins;
    framework::DbEdit *edtSitTribPis;
    QToolButton *btnSitTribPis;
    framework::DbText *txtSitTribPis;
    framework::DbEdit *edtAliquotaPis;
    framework::DbEdit *edtAliquotaCofins;

    // "Impostos Estaduais / Interestaduais".
    QWidget *tabImpostoEntrada;
    QTabWidget *pgFora;
    QWidget *tabDentroEntrada;
    QGroupBox *gpbEntradaIcms;
    framework::DbEdit *edtCstIcms;
    QToolButton *btnCstIcms;
    framework::DbText *txtCstIcms;
    framework::DbEdit *edtAlqIcms;
    framework::DbEdit *edtReducaoIcms;
    QGroupBox *gpbEntradaIpi;
    framework::DbEdit *edtCstIpi;
    QToolButton *btnCstIpi;
    framework::DbText *txtCstIpi;
    framework::DbEdit *edtAlqIpi;
    QGroupBox *gpbEntradaPisCofins;
    framework::DbEdit *edtCstPisCofins;
    QToolButton *btnCstPisCofins;
    framework::DbText *txtCstPisCofins;
    framework::DbEdit *edtAlqPis;
    framework::DbEdit *edtAlqCofins;
    QWidget *TabSheet2;
    QGroupBox *GroupBox1;
    framework::DbEdit *DBEditCSTICMSFora;
    QToolButton *btnIcmsFora;
    framework::DbText *DBText1;
    framework::DbEdit *DBEditAliqICMSFORA;
    framework::DbEdit *DBEditReducaoICMSFORA;
    QGroupBox *GroupBox2;
    framework::DbEdit *DBEditCSTIPIFora;
    QToolButton *b_pesqIPIFORA;
    framework::DbText *DBText2;
    framework::DbEdit *DBEditAliqIPIFORA;
    QGroupBox *GroupBox3;
    framework::DbEdit *DBEditCSTPISCOFINSFora;
    QToolButton *b_PISCOFINSFora;
    framework::DbText *DBText3;
    framework::DbEdit *DBEditAliqPISFora;
    framework::DbEdit *DBEditAliqCofinsFora;

    // "DIFAL".
    QWidget *tsDIFAL;
    framework::DbEdit *edtAliquotaInternaDestino;
    framework::DbEdit *edtAliquotaInternaReducaoDestino;
    framework::DbEdit *edtAliquotaFundoPobreza;
    framework::DbRadioGroup *grpFormaDifalConsumidor;

    // "IBS/CBS", shown for a rule that has the IBS/CBS columns.
    QWidget *tabIBSCBS;
    QGroupBox *gpbIbsCbs;
    framework::DbEdit *edtCstIbsCbs;
    QToolButton *btnCstIbsCbs;
    framework::DbText *txtCstIbsCbs;
    framework::DbEdit *edtClassTrib;
    QToolButton *btnClassTrib;
    framework::DbText *txtClassTrib;
    QGroupBox *gpbAliquotasIbsCbs;
    framework::DbEdit *edtAliqIbsUf;
    framework::DbEdit *edtAliqIbsMun;
    framework::DbEdit *edtAliqCbs;
    framework::DbEdit *edtDifIbsUf;
    framework::DbEdit *edtDifIbsMun;
    framework::DbEdit *edtDifCbs;
    QLabel *txtRedIbs;
    QLabel *txtRedCbs;
    QLabel *txtAliqEfetIbsUf;
    QLabel *txtAliqEfetIbsMun;
    QLabel *txtAliqEfetCbs;

    // The day a change takes effect, and the page "Vigências" with the
    // rule's versions; both hidden when the host's database has none.
    QLabel *lblVigenciaInicio;
    QDateEdit *edtVigenciaInicio;
    QWidget *tabVigencias;
    framework::DbTableView *grdVigencias;
    QToolButton *btnAbrirVigencia;
    QToolButton *btnExcluirVigencia;
    db::MemTable *Q_Vigencias;
    db::DataSource *DS_Vigencias;

    // A start after today saves the edited values as a version from that day
    // and leaves the rule in force untouched; today saves the rule.
    void Grava() override;
    // Whether the last showing scheduled, changed or deleted a version: the
    // list then reads the rule's next version again.
    bool versionsChanged() const { return m_versionsChanged; }

protected:
    void FormShow(QObject *sender) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // tf_regrasctedetalhe_layout.cpp
    void buildHeader(QWidget &area);
    QWidget *buildSaidaPage();
    QWidget *buildEntradaPage();
    QWidget *buildDentroPage();
    QWidget *buildForaPage();
    QWidget *buildDifalPage();
    void bind(db::DataSource &source);

    // tf_regrasctedetalhe_ibscbs.cpp
    QWidget *buildIbsCbsPage();
    void connectIbsCbsHandlers(db::DataSource &source);
    void showIbsCbs();
    void runIbsCbsCheck(void (IbsCbsChecks::*check)());

    void connectHandlers();
    void runExitCheck(const QString &editName);
    void lookUp(const QString &buttonName);
    // Opens the lookup on `statement` from `edit`; a chosen code goes into
    // `codeField` and `exitCheck` runs as if the edit had been left.
    void pickCode(framework::DbEdit &edit,
                  const QString &codeField,
                  const QString &statement,
                  const std::function<void()> &exitCheck);
    void tabImpostoEntradaShow();
    void cbxDeduzirICMSClick();
    void b_VariaveisOBSClick();

    void showField(const QString &field);

    // tf_regrasctedetalhe_simulacao.cpp
    void buildSimulation();
    void btnSimularCTeClick();

    // tf_regrasctedetalhe_vigencias.cpp
    void buildVersionStart(QGridLayout &header, int row);
    QWidget *buildVersionsPage();
    void translateVersions();
    void showVersions();
    void loadVersions();
    const RuleVersion *currentVersion() const;
    void enableVersionButtons();
    void btnAbrirVigenciaClick();
    void btnExcluirVigenciaClick();
    void scheduleVersion(const QDate &start);
    // Runs every code's check again after the row's values were replaced.
    void recheckRow();
    qint64 ruleId() const;
    IbsCbs ibsCbs() const;

    TaxCodeChecks m_checks;
    IbsCbsChecks m_ibsCbsChecks;
    QString m_fieldToShow;
    // Read once from the host's schema when the screen is made.
    bool m_versionsKept;
    // The server's day when the screen was shown: a start left on it means
    // "change now".
    QDate m_shownToday;
    std::vector<RuleVersion> m_versions;
    bool m_versionsChanged = false;
};

} // namespace korva::cte_rules
