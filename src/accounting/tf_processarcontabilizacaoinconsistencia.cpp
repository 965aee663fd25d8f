/*
 * Builds the "Inconsistências Contábeis" window in code: a toolbar print button, a query over
 * KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO feeding a data source, a grid with a count footer, and a
 * report bound to the same query. Every reset of the data source rearranges the grid's columns and
 * recounts the rows, so reopening the query from outside keeps both current. The company name and
 * the period are computed once, when the window is built, and copied into the report's labels
 * before printing.
 */
#include "accounting/tf_processarcontabilizacaoinconsistencia.h"

#include "accounting/gridfooter.h"
#include "accounting/inconsistencyreport.h"
#include "db/databasealias.h"
#include "db/datasource.h"
#include "db/displayformat.h"
#include "db/query.h"
#include "framework/core/actionguard.h"
#include "framework/core/gridstyle.h"
#include "framework/dbtableview.h"
#include "framework/report/reportlabel.h"
#include "framework/report/reportoutput.h"
#include "framework/toolbarbutton.h"
#include "framework/toolbarframe.h"
#include "routines/rotinas.h"
#include "routines/shortdateformat.h"

#include <QHeaderView>
#include <QVBoxLayout>

namespace korva::accounting {

namespace {
// The last column takes the rest of the grid.
constexpr framework::GridColumnLayout gridColumns[] = {
        {"CODIGO_EMPRESA", "Empresa", 76},
        {"DATA", "Data", 74},
        {"CHAVE", "Chave", 69},
        {"ESPECIE", "Espécie", 126},
        {"DOCUMENTO", "Documento", 146},
        {"DESCRICAO", "Descrição", 0},
};
} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget *parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    // A dialog that can still be minimised and maximised; the size grip below also lets it be
    // resized.
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    resize(885, 560);

    toolBarFrame()->addSeparator(QStringLiteral("Separator_Imprime"), 8, true);
    B_Imprime = toolBarFrame()->addButton(QStringLiteral("B_Imprime"),
                                          QStringLiteral("icon_imprime"));
    B_Imprime->setText(QStringLiteral("&Imprime"));
    B_Imprime->setToolTip(QStringLiteral("Imprimir o relatório"));
    framework::connectGuarded(B_Imprime, &QToolButton::clicked, this, [this](bool) {
        B_ImprimeClick();
    });

    Q_Inconsistencia = new db::Query(this);
    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    Q_Inconsistencia->setDatabaseName(db::kDatabaseAlias);
    // substr caps DESCRICAO at 250 characters, next to every original column that i.* brings; rows
    // come ordered by date, then ESPECIE.
    Q_Inconsistencia->SQL() << QStringLiteral(
            "select i.*, substr(i.descricao_erro, 1, 250) descricao")
                            << QStringLiteral("  from KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO i")
                            << QStringLiteral(" order by i.data, i.especie");
    DS_Inconsistencia = new db::DataSource(Q_Inconsistencia, this);
    DS_Inconsistencia->setObjectName(QStringLiteral("DS_Inconsistencia"));

    cxGrid1 = new QWidget(clientArea());
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1DBTableView1 = new framework::DbTableView(cxGrid1);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setDataSource(DS_Inconsistencia);
    framework::GridStyle::Default().apply(cxGrid1DBTableView1);
    cxGrid1DBTableView1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    cxGrid1Footer = new GridFooter(cxGrid1DBTableView1, 0, cxGrid1);
    cxGrid1Footer->setObjectName(QStringLiteral("cxGrid1Footer"));
    auto *gridLayout = new QVBoxLayout(cxGrid1);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    gridLayout->addWidget(cxGrid1DBTableView1, 1);
    gridLayout->addWidget(cxGrid1Footer);
    auto *clientLayout = new QVBoxLayout(clientArea());
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->addWidget(cxGrid1);

    // The report walks the same query the grid shows, so it prints the rows the window lists.
    Relatorio = new InconsistencyReport(this);
    Relatorio->setDataSet(Q_Inconsistencia);
    // The labels are filled in this hook from the two strings set in FormCreate.
    Relatorio->BeforePrint = [this] { RelatorioBeforePrint(); };

    // Connected before the query is opened below, so a reset raised by that first opening already
    // sets up the columns and the count.
    connect(DS_Inconsistencia, &db::DataSource::dataSetReset, this, [this] {
        setUpColumns();
        updateFooter();
    });
    FormCreate();
    Q_Inconsistencia->Open();
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    // The current company's code, passed to NomeEmpresa as a number.
    const QVariant company = routines::EmpresaAtual();
    sEmpresaContabil = routines::NomeEmpresa(company.toDouble());
    // Two readings of the server clock, as the period of this run.
    const QString from = routines::ShortDateFormat::toText(routines::DataHoraServidor().date());
    const QString to = routines::ShortDateFormat::toText(routines::DataHoraServidor().date());
    // Both readings normally give the same day, so the period is one date repeated around " a ";
    // the two differ only if the clock passes midnight between the calls.
    sPeriodoContabil = from + QStringLiteral(" a ") + to;
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    framework::report::printReport(*Relatorio, this);
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    Relatorio->lblEmpresa->setCaption(sEmpresaContabil);
    Relatorio->lblPeriodo->setCaption(sPeriodoContabil);
}

void TF_ProcessarContabilizacaoInconsistencia::setUpColumns()
{
    // A reset can come while the query is closed, as when it is closed and reopened from outside;
    // there are no fields to arrange then.
    if (!Q_Inconsistencia->Active())
        return;
    // The grid shows the short text; the report prints the full one.
    cxGrid1DBTableView1->arrangeColumns(gridColumns);
    // FindField rather than FieldByName: a result without DATA leaves the format alone instead of
    // failing.
    if (db::Field *date = Q_Inconsistencia->FindField(QStringLiteral("DATA")))
        date->setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    cxGrid1DBTableView1->horizontalHeader()->setStretchLastSection(true);
}

void TF_ProcessarContabilizacaoInconsistencia::updateFooter()
{
    // A closed query counts as 0 rows. The label is "Total:" with the formatted count directly
    // after it, with no space.
    const int rows = Q_Inconsistencia->Active() ? Q_Inconsistencia->RecordCount() : 0;
    cxGrid1Footer->setText(QStringLiteral("Total:")
                           + db::DisplayFormat::formatNumber(rows, QStringLiteral(",0")));
}

} // namespace korva::accounting
