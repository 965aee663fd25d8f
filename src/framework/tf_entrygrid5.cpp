/*
 * Builds the base list screen. It holds a cached-updates query, MainTable, with its update object
 * and data source, an in-memory criteria table, a toolbar whose buttons are mirrored by popup menu
 * items, and the translations. ShowModal and ShowModeless both run FormShow, which reopens the
 * criteria table, reads the user's rights and opens MainTable. After every open, post and delete
 * of MainTable, Ativa_Desativa_Botoes enables buttons and items from those rights and from whether
 * rows exist. The New, Edit and Delete handlers do nothing in this class; closing closes the
 * criteria table, and destruction closes MainTable.
 */
#include "framework/tf_entrygrid5.h"

#include "framework/core/actionguard.h"
#include "framework/core/formtranslation.h"
#include "framework/dbgrid.h"
#include "framework/dbtableview.h"
#include "framework/enterastab.h"
#include "framework/menuaction.h"
#include "framework/titlesort.h"
#include "framework/toolbarbutton.h"
#include "framework/toolbarframe.h"
#include "framework/userrights.h"

#include "db/databasealias.h"
#include "db/datasource.h"
#include "db/field.h"
#include "db/memtable.h"
#include "db/query.h"
#include "db/updatesql.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QVBoxLayout>

namespace korva::framework {

using Texts = FormTranslation::Texts;

TF_EntryGrid5::TF_EntryGrid5(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("F_EntryGrid5"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);

    MainTable = new db::Query(this);
    MainTable->setObjectName(QStringLiteral("MainTable"));
    MainTable->setDatabaseName(db::kDatabaseAlias);
    // Cached updates are what a detail screen's save expects: it posts, applies and commits them
    // in its own transaction, and its close question looks for pending updates.
    MainTable->setCachedUpdates(true);
    UPD_MainTable = new db::UpdateSql(this);
    UPD_MainTable->setObjectName(QStringLiteral("UPD_MainTable"));
    MainTable->setUpdateObject(UPD_MainTable);
    // Each of these events refreshes the buttons, so they follow the row count as rows are opened,
    // posted or deleted.
    MainTable->AfterOpen = [this](db::DataSet &) { MainTableAfterOpen(); };
    MainTable->AfterPost = [this](db::DataSet &) { MainTableAfterPost(); };
    MainTable->AfterDelete = [this](db::DataSet &) { MainTableAfterDelete(); };
    DS_MainTable = new db::DataSource(MainTable, this);
    DS_MainTable->setObjectName(QStringLiteral("DS_MainTable"));

    // Kept in memory only: the criteria are never written anywhere.
    Q_Criterio_Filtro2 = new db::MemTable(this);
    Q_Criterio_Filtro2->setObjectName(QStringLiteral("Q_Criterio_Filtro2"));
    // Each criterion row holds a connector, a field name, an operator and up to two values, all
    // strings of the sizes given.
    Q_Criterio_Filtro2->setFieldDefs({{QStringLiteral("conector"), db::FieldType::String, 2},
                                      {QStringLiteral("campo"), db::FieldType::String, 30},
                                      {QStringLiteral("operador"), db::FieldType::String, 15},
                                      {QStringLiteral("valor1"), db::FieldType::String, 40},
                                      {QStringLiteral("valor2"), db::FieldType::String, 40}});

    m_client = ToolBarFrame::layOutScreen(this,
                                          [this](QVBoxLayout *layout) { buildToolBar(layout); });
    buildMenu();
    translate();
    connectHandlers();
    resize(619, 323);
}

// This runs before QObject deletes the children, so MainTable still exists when it is closed.
TF_EntryGrid5::~TF_EntryGrid5()
{
    FormDestroy();
}

void TF_EntryGrid5::buildToolBar(QVBoxLayout *layout)
{
    Template_Panel1 = new QWidget(this);
    Template_Panel1->setObjectName(QStringLiteral("Template_Panel1"));
    Template_Panel1->setFixedHeight(41);
    auto *panelLayout = new QVBoxLayout(Template_Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    toolBarFrame = new ToolBarFrame(Template_Panel1, panelLayout);
    // The stretch keeps the toolbar at the top of the fixed 41-pixel panel.
    panelLayout->addStretch(1);
    layout->addWidget(Template_Panel1);

    ToolBarFrame &bar = *toolBarFrame;
    Template_Separator1 = bar.addSeparator(QStringLiteral("Template_Separator1"), 5, false);
    B_Novo = bar.addButton(QStringLiteral("B_Novo"), QStringLiteral("icon_novo"));
    B_Altera = bar.addButton(QStringLiteral("B_Altera"), QStringLiteral("icon_altera"));
    B_Exclui = bar.addButton(QStringLiteral("B_Exclui"), QStringLiteral("icon_exclui"));
    Template_Separator2 = bar.addSeparator(QStringLiteral("Template_Separator2"), 8, true);
    B_Localiza = bar.addButton(QStringLiteral("B_Localiza"), QStringLiteral("icon_localiza"));
    B_Pesquisa_Principal = bar.addButton(QStringLiteral("B_Pesquisa_Principal"),
                                         QStringLiteral("icon_pesquisa"));
    // Hidden from the start. Ativa_Desativa_Botoes never touches it, and no menu item mirrors it.
    B_Pesquisa_Principal->hide();
    B_Filtro = bar.addButton(QStringLiteral("B_Filtro"), QStringLiteral("icon_filtro"));
    B_Print = bar.addButton(QStringLiteral("B_Print"), QStringLiteral("icon_imprime"));
    Template_Separator3 = bar.addSeparator(QStringLiteral("Template_Separator3"), 8, true);
    B_Sair = bar.addButton(QStringLiteral("B_Sair"), QStringLiteral("icon_sair"));
}

void TF_EntryGrid5::buildMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // item makes an entry tied to a toolbar button. B_Localiza and B_Pesquisa_Principal get no
    // entry and no shortcut.
    const auto item = [this](const char *name, const QKeySequence &keys, ToolBarButton *button) {
        return addMenuItem(PopupMenu1, QString::fromLatin1(name), keys, button, this);
    };
    Novo1 = item("Novo1", QKeySequence(Qt::Key_Insert), B_Novo);
    // Alt+Return, because plain Return moves between fields in keyPressEvent.
    Altera1 = item("Altera1", QKeySequence(Qt::ALT | Qt::Key_Return), B_Altera);
    Exclui1 = item("Exclui1", QKeySequence(Qt::CTRL | Qt::Key_Delete), B_Exclui);
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Filtro1 = item("Filtro1", QKeySequence(Qt::CTRL | Qt::Key_F), B_Filtro);
    Imprime1 = item("Imprime1", QKeySequence(Qt::CTRL | Qt::Key_P), B_Print);
    N2 = PopupMenu1->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    // Alt+F4, because keyPressEvent swallows Esc.
    Sair1 = item("Sair1", QKeySequence(Qt::ALT | Qt::Key_F4), B_Sair);
    showMenuOnRightClick(this, PopupMenu1);
}

void TF_EntryGrid5::translate()
{
    siLang_F_EntryGrid5 = new FormTranslation(QStringLiteral("siLang_F_EntryGrid5"), this);
    FormTranslation &t = *siLang_F_EntryGrid5;
    t.addCaption(this, {QStringLiteral("EntryGrid5"), {}, {}});
    // The caption goes to both the button and its menu item; the hint goes only to the button.
    const auto both = [&t](QObject *button, QObject *menu, const Texts &caption, const Texts &hint) {
        t.addCaption(button, caption);
        t.addCaption(menu, caption);
        t.addHint(button, hint);
    };
    both(B_Novo,
         Novo1,
         {QStringLiteral("&Novo"), QStringLiteral("&Nuevo"), QStringLiteral("&New")},
         {QStringLiteral("Cria um novo registro"),
          QStringLiteral("Crea un nuevo registro"),
          QStringLiteral("Creates a new record")});
    both(B_Altera,
         Altera1,
         {QStringLiteral("&Altera"), QStringLiteral("&Edita"), QStringLiteral("&Edit")},
         {QStringLiteral("Altera o registro corrente"),
          QStringLiteral("Modifica el registro actual"),
          QStringLiteral("Edits the current record")});
    both(B_Exclui,
         Exclui1,
         {QStringLiteral("&Exclui"), QStringLiteral("&Borra"), QStringLiteral("&Delete")},
         {QStringLiteral("Exclui o registro corrente"),
          QStringLiteral("Borra el registro actual"),
          QStringLiteral("Deletes the current record")});
    t.addCaption(B_Localiza,
                 {QStringLiteral("&Localiza"),
                  QStringLiteral("En&contra"),
                  QStringLiteral("&Find")});
    t.addHint(B_Localiza,
              {QStringLiteral("Localiza um registro"),
               QStringLiteral("Encuentra un registro"),
               QStringLiteral("Finds a record")});
    t.addCaption(B_Pesquisa_Principal, {QStringLiteral("&Pesquisa"), {}, {}});
    t.addHint(B_Pesquisa_Principal,
              {QStringLiteral("Localiza um registro"),
               QStringLiteral("Encuentra un registro"),
               QStringLiteral("Finds a record")});
    both(B_Filtro,
         Filtro1,
         {QStringLiteral("&Filtro"), QStringLiteral("&Filtro"), QStringLiteral("&Filter")},
         {QStringLiteral("Filtra os dados"),
          QStringLiteral("Filtra los datos"),
          QStringLiteral("Filters the data")});
    both(B_Print,
         Imprime1,
         {QStringLiteral("&Imprime"), QStringLiteral("&Imprime"), QStringLiteral("&Print")},
         {QStringLiteral("Imprime relatório de conferência"),
          QStringLiteral("Imprime informe de conferencia"),
          QStringLiteral("Prints a checking report")});
    both(B_Sair,
         Sair1,
         {QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("E&xit")},
         {QStringLiteral("Fechar a janela"),
          QStringLiteral("Cerrar la ventana"),
          QStringLiteral("Close the window")});
    t.addText(QStringLiteral("IDS_0"),
              {QStringLiteral("Listagem "), QStringLiteral("Listado"), QStringLiteral("Report")});
}

void TF_EntryGrid5::connectHandlers()
{
    connectGuarded(B_Novo, &QToolButton::clicked, this, [this](bool) { B_NovoClick(); });
    connectGuarded(B_Altera, &QToolButton::clicked, this, [this](bool) { B_AlteraClick(); });
    connectGuarded(B_Exclui, &QToolButton::clicked, this, [this](bool) { B_ExcluiClick(); });
    connectGuarded(B_Localiza, &QToolButton::clicked, this, [this](bool) { B_LocalizaClick(); });
    connectGuarded(B_Filtro, &QToolButton::clicked, this, [this](bool) { B_FiltroClick(); });
    connectGuarded(B_Print, &QToolButton::clicked, this, [this](bool) { B_PrintClick(); });
    connectGuarded(B_Sair, &QToolButton::clicked, this, [this](bool) { B_SairClick(); });
    // Each item clicks its button rather than calling the handler, so an item does nothing while
    // its button is disabled.
    const std::pair<MenuAction *, ToolBarButton *> items[] = {{Novo1, B_Novo},
                                                              {Altera1, B_Altera},
                                                              {Exclui1, B_Exclui},
                                                              {Filtro1, B_Filtro},
                                                              {Imprime1, B_Print},
                                                              {Sair1, B_Sair}};
    for (const auto &item : items) {
        ToolBarButton *button = item.second;
        connectGuarded(item.first, &QAction::triggered, this, [button](bool) { button->click(); });
    }
}

int TF_EntryGrid5::ShowModal()
{
    FormShow();
    // Returns exec's result once the modal screen closes.
    return exec();
}

void TF_EntryGrid5::ShowModeless()
{
    FormShow();
    show();
    raise();
    activateWindow();
}

void TF_EntryGrid5::FormShow()
{
    Q_Criterio_Filtro2->Close();
    Q_Criterio_Filtro2->Open();
    QApplication::processEvents();
    const UserRights rights = UserRights::read(this);
    NO_Insert = rights.NO_Insert;
    NO_Update = rights.NO_Update;
    NO_Delete = rights.NO_Delete;
    // Opening fires AfterOpen, which also sets the buttons; the explicit call below applies the
    // rights just read in any case.
    MainTable->Open();
    Ativa_Desativa_Botoes();
}

// New depends only on the insert right. Edit and Print need at least one row, and Delete also
// needs the delete right. For example, with NO_Delete set and 3 rows, Edit and Print are enabled
// and Delete is not. The menu items copy the buttons' resulting states, so an item whose button is
// hidden follows whatever state that button kept.
void TF_EntryGrid5::Ativa_Desativa_Botoes()
{
    B_Novo->setEnabled(!NO_Insert);
    // Active is tested first, so RecordCount is never asked of a closed query.
    const bool hasRows = MainTable->Active() && MainTable->RecordCount() > 0;
    // A button the descendant hid keeps the state it has.
    const auto set = [](ToolBarButton *button, bool enabled) {
        if (!button->isHidden())
            button->setEnabled(enabled);
    };
    set(B_Altera, hasRows);
    set(B_Exclui, hasRows && !NO_Delete);
    set(B_Print, hasRows);
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    Imprime1->setEnabled(B_Print->isEnabled());
}

// Replaces target's rows with a copy of source's, matching fields by position, so target needs
// source's fields in the same order. An empty source leaves target reopened with no rows appended.
// Source ends at Eof.
void TF_EntryGrid5::CopiaCriterios(db::DataSet &target, db::DataSet &source)
{
    target.Close();
    target.Open();
    source.First();
    while (!source.Eof()) {
        target.Append();
        for (int i = 0; i < source.FieldCount(); ++i)
            target.Fields(i).setValue(source.Fields(i).Value());
        source.Next();
        target.Post();
    }
}

void TF_EntryGrid5::CliqueTitulo(DbGrid *grid, int column)
{
    TitleSort::sortColumn(*grid, column, {}, TitleSort::WhereMarker::WhenAbsent);
}

void TF_EntryGrid5::CliqueTituloCxGrid(DbTableView *view, int)
{
    // The clicked column index is ignored: the sort follows the view's focused column, and a
    // column without a field is not sorted.
    const int column = view->focusedColumn();
    if (!view->fieldAt(column))
        return;
    // Toggles the order: a column sorted ascending is sorted descending; any other state sorts
    // ascending. On an unsorted column, the first click gives ASC, the second DESC and the third
    // ASC again.
    const bool descending = view->sortOrderOf(column) == DbTableView::SortOrder::Ascending;
    TitleSort::sortColumn(*view,
                          column,
                          descending ? QStringLiteral("DESC") : QStringLiteral("ASC"),
                          TitleSort::WhereMarker::WhenAbsent);
    // The view's own sort mark is set to match the order sent to the query.
    view->setSortedBy(column,
                      descending ? DbTableView::SortOrder::Descending
                                 : DbTableView::SortOrder::Ascending);
}

void TF_EntryGrid5::FormClose()
{
    Q_Criterio_Filtro2->Close();
}

void TF_EntryGrid5::FormDestroy()
{
    // Called only from the destructor.
    MainTable->Close();
}

// These do nothing in this class.
void TF_EntryGrid5::B_NovoClick() {}
void TF_EntryGrid5::B_AlteraClick() {}
void TF_EntryGrid5::B_ExcluiClick() {}

void TF_EntryGrid5::B_LocalizaClick()
{
    // Leaving the focused control makes a data-aware control store its text.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
}

void TF_EntryGrid5::B_SairClick()
{
    close();
}

void TF_EntryGrid5::MainTableAfterOpen()
{
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::MainTableAfterPost()
{
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::MainTableAfterDelete()
{
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter never reach QDialog, where they would press the default button; they move
    // the focus instead, and Esc never reaches QDialog's reject.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        EnterAsTab::handle(focusWidget(), EnterAsTab::TableView::MovesFocus);
        return;
    }
    // Esc does not close a list screen; Alt+F4 (Sair1) does.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void TF_EntryGrid5::closeEvent(QCloseEvent *event)
{
    // FormClose returns nothing, so the event is passed on and this screen never vetoes its own
    // close.
    ActionGuard::run(this, [this] { FormClose(); });
    QDialog::closeEvent(event);
}

} // namespace korva::framework
