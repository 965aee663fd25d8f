/*
 * Builds the list window of standard IBS/CBS rate periods over a query whose select, insert,
 * modify and delete statements all come from StandardRates, shown in a read-only grid bound to the
 * list's data source. New, change and delete go through one detail screen made in the constructor
 * and bound to that same data source, so it edits the grid's current row. Before each post,
 * StandardRates::refusal checks the row; on a refusal the detail screen warns and throws, which
 * ends the save. After each open, the rate fields get a display format and the grid columns are
 * laid out with titles in the active language.
 */
#include "cte_rules/taxtables/tf_aliquotasibscbs.h"

#include "cte_rules/taxtables/tf_aliquotasibscbsdetalhe.h"
#include "cte_rules/rule/standardrates.h"
#include "cte_rules/rule/standardratetexts.h"
#include "cte_rules/rule/rulewindows.h"
#include "db/field.h"
#include "db/query.h"
#include "db/updatesql.h"
#include "framework/core/actionguard.h"
#include "framework/core/formtranslation.h"
#include "framework/core/gridstyle.h"
#include "framework/dbtableview.h"
#include "framework/toolbarbutton.h"

#include <QHeaderView>
#include <QVBoxLayout>

namespace korva::cte_rules {

namespace {

using T = StandardRateText;

struct Column
{
    const char *field;
    T title;
    int width;
};

// Grid columns in display order, with widths in pixels; each field must be a column of the list
// query for arrangeColumns to place it.
const Column kColumns[] = {
        {"DATA_INICIO", T::StartColumn, 85},
        {"DATA_FIM", T::EndColumn, 85},
        {"ALIQUOTA_IBS_UF", T::IbsUfColumn, 95},
        {"ALIQUOTA_IBS_MUN", T::IbsMunColumn, 110},
        {"ALIQUOTA_CBS", T::CbsColumn, 80},
        {"FUNDAMENTO", T::BasisColumn, 420},
};

} // namespace

void showStandardRates(QWidget &parent)
{
    TF_AliquotasIbsCbs F_AliquotasIbsCbs(&parent);
    F_AliquotasIbsCbs.ShowModal();
}

TF_AliquotasIbsCbs::TF_AliquotasIbsCbs(QWidget *parent)
    : TF_EntryGrid5(parent)
{
    setObjectName(QStringLiteral("F_AliquotasIbsCbs"));
    siLang_F_EntryGrid5->addCaption(this, standardRateTexts(T::ListCaption));
    resize(900, 360);
    MainTable->SQL() = StandardRates::listQuery();
    UPD_MainTable->InsertSQL() = QStringList{StandardRates::insertStatement()};
    UPD_MainTable->ModifySQL() = QStringList{StandardRates::modifyStatement()};
    UPD_MainTable->DeleteSQL() = QStringList{StandardRates::deleteStatement()};
    // Every post of the list, whether from the detail screen or elsewhere, passes through the
    // refusal check first.
    MainTable->BeforePost = [this](db::DataSet &) { MainTableBeforePost(); };
    buildGrid();
    // Made after buildGrid and bound to DS_MainTable, so the detail edits show whatever row the
    // grid has current.
    F_AliquotasIbsCbsDetalhe = new TF_AliquotasIbsCbsDetalhe(*DS_MainTable, this);
}

TF_AliquotasIbsCbs::~TF_AliquotasIbsCbs()
{
    // The query goes first; the detail screen bound to it after.
    FormDestroy();
    delete F_AliquotasIbsCbsDetalhe;
}

void TF_AliquotasIbsCbs::buildGrid()
{
    auto *area = new QVBoxLayout(clientArea());
    area->setContentsMargins(0, 0, 0, 0);
    grdAliquotas = new framework::DbTableView(clientArea());
    grdAliquotas->setObjectName(QStringLiteral("grdAliquotas"));
    grdAliquotas->setDataSource(DS_MainTable);
    grdAliquotas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAliquotas->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    framework::GridStyle::Default().apply(grdAliquotas);
    area->addWidget(grdAliquotas);
    cxGridTV = grdAliquotas;
    // A double click runs the same path as the change button, which is B_AlteraClick.
    framework::connectGuarded(grdAliquotas,
                              &QAbstractItemView::doubleClicked,
                              this,
                              [this](const QModelIndex &) { B_Altera->click(); });
}

void TF_AliquotasIbsCbs::MainTableAfterOpen()
{
    TF_EntryGrid5::MainTableAfterOpen();
    // Runs after the base class open, so the fields exist; each rate column named by StandardRates
    // gets the same display format.
    for (const QString &name : StandardRates::rateColumns())
        MainTable->FieldByName(name).setDisplayFormat(QStringLiteral(",0.00##"));
    // Titles in the active language; the layouts point into these.
    std::vector<QByteArray> titles;
    // All titles are pushed before any pointer is taken, so the vector does not reallocate under
    // the constData pointers that the layouts keep until arrangeColumns returns.
    for (const Column &column : kColumns)
        titles.push_back(standardRateText(column.title).toUtf8());
    std::vector<framework::GridColumnLayout> layouts;
    for (size_t i = 0; i < std::size(kColumns); ++i)
        layouts.push_back({kColumns[i].field, titles[i].constData(), kColumns[i].width});
    grdAliquotas->arrangeColumns(layouts);
}

void TF_AliquotasIbsCbs::B_NovoClick()
{
    // The localize click closes and reopens the query, so a period written by the detail screen
    // appears in the grid.
    F_AliquotasIbsCbsDetalhe->NovoRegistro(*MainTable);
    B_Localiza->click();
}

void TF_AliquotasIbsCbs::B_AlteraClick()
{
    TF_EntryGrid5::B_AlteraClick();
    F_AliquotasIbsCbsDetalhe->AlteraRegistro(*MainTable);
}

void TF_AliquotasIbsCbs::B_ExcluiClick()
{
    TF_EntryGrid5::B_ExcluiClick();
    // The answer is filled by reference and is not read afterwards.
    int answer = 0;
    F_AliquotasIbsCbsDetalhe->ExcluiRegistro(*MainTable, true, answer);
}

void TF_AliquotasIbsCbs::B_LocalizaClick()
{
    TF_EntryGrid5::B_LocalizaClick();
    MainTable->Close();
    MainTable->Open();
}

void TF_AliquotasIbsCbs::MainTableBeforePost()
{
    // refuse never returns; it throws, so the post stops here and nothing is written.
    if (const auto refusal = StandardRates::refusal(*MainTable))
        F_AliquotasIbsCbsDetalhe->refuse(*refusal);
}

} // namespace korva::cte_rules
