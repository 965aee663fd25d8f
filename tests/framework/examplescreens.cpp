/*
 * Builds the two example screens the tests drive: a detail form of data-bound editors, and a list
 * screen whose main query, update statements, insert defaults and grid kind are set here.
 * ExampleList creates its ExampleDetail on the shared DS_MainTable. Its New, Edit and Delete
 * buttons hand MainTable to the detail, so each change the detail makes goes through the list's
 * query and the UPD_MainTable statements. The detail also counts commits and records each exit
 * check of the name field for the tests to read.
 */
#include "examplescreens.h"
#include "db/databasealias.h"

#include "framework/core/formtranslation.h"
#include "framework/dbcheckbox.h"
#include "framework/dbedit.h"
#include "framework/dbgrid.h"
#include "framework/dbmemo.h"
#include "framework/dbradiogroup.h"
#include "framework/dbtableview.h"
#include "framework/dbtext.h"

#include "db/field.h"
#include "db/query.h"
#include "db/updatesql.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace korva::framework::test {

ExampleDetail::ExampleDetail(db::DataSource *source, QWidget *parent)
    : TF_DetailGrid5(parent)
{
    setObjectName("F_ExampleDetail");
    // Captions are given in Portuguese, Spanish, English order, and a new screen shows the
    // Portuguese one.
    siLang_F_DetailGrid5->addCaption(this, {"Exemplo", "Ejemplo", "Example"});
    auto *form = new QFormLayout(clientArea());
    form->setContentsMargins(16, 14, 16, 12);
    form->setVerticalSpacing(8);

    txtCodigo = new DbText(clientArea());
    txtCodigo->setObjectName("txtCodigo");
    edtNome = new DbEdit(clientArea());
    edtNome->setObjectName("edtNome");
    // Typed text is upper-cased, so typing "alfa" collides with the stored ALFA.
    edtNome->setUpperCase(true);
    cbxAtivo = new DbCheckBox(clientArea());
    cbxAtivo->setObjectName("cbxAtivo");
    rgTipo = new DbRadioGroup(clientArea());
    rgTipo->setObjectName("rgTipo");
    rgTipo->setItems({"Tipo A", "Tipo B"}, {"A", "B"});
    memObs = new DbMemo(clientArea());
    memObs->setObjectName("memObs");

    // Pairs each editor with its column. The column name goes into the dataField property after
    // the data source is set.
    const std::pair<QWidget *, const char *> bindings[] = {{txtCodigo, "CODIGO"},
                                                           {edtNome, "NOME"},
                                                           {cbxAtivo, "ATIVO"},
                                                           {rgTipo, "TIPO"},
                                                           {memObs, "OBS"}};
    txtCodigo->setDataSource(source);
    edtNome->setDataSource(source);
    cbxAtivo->setDataSource(source);
    rgTipo->setDataSource(source);
    memObs->setDataSource(source);
    for (const auto &[widget, field] : bindings)
        widget->setProperty("dataField", QString::fromLatin1(field));

    auto *codigo = new QLabel(clientArea());
    auto *nome = new QLabel(clientArea());
    auto *obs = new QLabel(clientArea());
    siLang_F_DetailGrid5->addCaption(codigo, {"Código", "Código", "Code"});
    siLang_F_DetailGrid5->addCaption(nome, {"Nome", "Nombre", "Name"});
    siLang_F_DetailGrid5->addCaption(cbxAtivo, {"Ativo", "Activo", "Active"});
    siLang_F_DetailGrid5->addCaption(rgTipo, {"Tipo", "Tipo", "Type"});
    siLang_F_DetailGrid5->addCaption(obs, {"Observação", "Observación", "Notes"});
    form->addRow(codigo, txtCodigo);
    form->addRow(nome, edtNome);
    form->addRow(QString(), cbxAtivo);
    form->addRow(QString(), rgTipo);
    form->addRow(obs, memObs);
    // The name editor is the first field to receive focus.
    FirstTabField = edtNome;

    // Each exit from edtNome appends its current text, giving one entry per exit check. OnCommit
    // only counts and ignores its flag.
    edtNome->OnExit = [this](QObject *) { exitChecks << edtNome->text(); };
    OnCommit = [this](bool) { ++commits; };
}

ExampleList::ExampleList(GridKind kind, bool withMarkers)
{
    setObjectName("F_ExampleList");
    siLang_F_EntryGrid5->addCaption(this, {"Exemplo", "Ejemplo", "Example"});
    MainTable->SQL() << "SELECT CODIGO, NOME, ATIVO, TIPO, OBS FROM KORVA_FIS.EXEMPLO";
    // The markers give the title-click sort fixed places for its WHERE and ORDER BY clauses.
    // Without them those lines are appended.
    if (withMarkers)
        MainTable->SQL() << "/* Clausula WHERE */"
                         << "/* Clausula ORDER BY */"
                         << "ORDER BY CODIGO";
    UPD_MainTable->InsertSQL() << "INSERT INTO KORVA_FIS.EXEMPLO (CODIGO, NOME, ATIVO, TIPO, OBS)"
                               << "VALUES (:CODIGO, :NOME, :ATIVO, :TIPO, :OBS)";
    UPD_MainTable->ModifySQL() << "UPDATE KORVA_FIS.EXEMPLO SET NOME = :NOME, ATIVO = :ATIVO,"
                               << " TIPO = :TIPO, OBS = :OBS WHERE CODIGO = :OLD_CODIGO";
    UPD_MainTable->DeleteSQL() << "DELETE FROM KORVA_FIS.EXEMPLO WHERE CODIGO = :OLD_CODIGO";
    // Gives each inserted row the next code: three rows with highest code 3 give 4, and an empty
    // table gives NVL(NULL, 0) + 1 = 1. ATIVO '1' and TIPO 'A' are set as defaults.
    MainTable->AfterInsert = [this](db::DataSet &row) {
        db::Query next(this);
        next.setDatabaseName(korva::db::kDatabaseAlias);
        next.SQL() << "SELECT NVL(MAX(CODIGO), 0) + 1 PROXIMO FROM KORVA_FIS.EXEMPLO";
        next.Open();
        row.FieldByName("CODIGO").setValue(next.FieldByName("PROXIMO").Value());
        row.FieldByName("ATIVO").setAsString("1");
        row.FieldByName("TIPO").setAsString("A");
    };

    auto *layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(6, 6, 6, 6);
    // Only one of Grid and cxGridTV is created here, and each sends its title clicks to its own
    // sort handler.
    if (kind == GridKind::Classic) {
        Grid = new DbGrid(clientArea());
        Grid->setObjectName("Grid");
        Grid->setDataSource(DS_MainTable);
        layout->addWidget(Grid);
        connect(Grid, &DbGrid::titleClicked, this, [this](int column) {
            CliqueTitulo(Grid, column);
        });
    } else {
        cxGridTV = new DbTableView(clientArea());
        cxGridTV->setObjectName("cxGridTV");
        cxGridTV->setDataSource(DS_MainTable);
        layout->addWidget(cxGridTV);
        connect(cxGridTV, &DbTableView::titleClicked, this, [this](int column) {
            CliqueTituloCxGrid(cxGridTV, column);
        });
    }
    // The detail shares DS_MainTable, so its editors show the list's current row.
    detail = new ExampleDetail(DS_MainTable, this);
}

void ExampleList::B_NovoClick()
{
    // New skips the base handler and opens the detail directly on MainTable.
    detail->NovoRegistro(*MainTable);
}

void ExampleList::B_AlteraClick()
{
    TF_EntryGrid5::B_AlteraClick();
    detail->AlteraRegistro(*MainTable);
}

void ExampleList::B_ExcluiClick()
{
    TF_EntryGrid5::B_ExcluiClick();
    // Passing true with answer 0 makes ExcluiRegistro ask the delete question before it deletes.
    int answer = 0;
    detail->ExcluiRegistro(*MainTable, true, answer);
}

} // namespace korva::framework::test
