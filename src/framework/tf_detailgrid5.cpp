/*
 * Builds the detail screen's dialog and runs its modal life. The constructor lays out the toolbar,
 * menus, translations and handlers, and each entry point binds MainTable, inserts, edits or merely
 * shows the row, then runs exec(). When the user may not update, FormActivate (run from showEvent)
 * records the toolbar buttons, menu actions and grids with their states in SavedObjects, disables
 * them and parks the show handler in entry 0. leaveViewOnly, called by NovoRegistro, gives all of
 * that back. Closing goes through FormClose, which may ask to save and can keep the dialog open.
 */
#include "framework/tf_detailgrid5.h"

#include "framework/core/actionguard.h"
#include "framework/core/formtranslation.h"
#include "framework/dbgrid.h"
#include "framework/enterastab.h"
#include "framework/menuaction.h"
#include "routines/rotinas.h"
#include "framework/titlesort.h"
#include "framework/toolbarbutton.h"
#include "framework/toolbarframe.h"
#include "framework/userrights.h"

#include "db/query.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QVBoxLayout>

namespace korva::framework {

using Texts = FormTranslation::Texts;
using State = db::DataSet::State;

TF_DetailGrid5::TF_DetailGrid5(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("F_DetailGrid5"));
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // buildMenus ties menu items to B_Novo, B_Grava and B_Sair, and translate captions both, so
    // the toolbar has to exist first.
    m_client = ToolBarFrame::layOutScreen(this,
                                          [this](QVBoxLayout *layout) { buildToolBar(layout); });
    buildMenus();
    translate();
    connectHandlers();
    new EnterAsTab(this, EnterAsTab::TableView::MovesFocus);
    setFixedSize(525, 347);

    // OnCommit starts as a no-op so the save and delete paths can call it unchecked; OnShow
    // defaults to FormShow.
    OnCommit = [](bool) {};
    OnShow = [this](QObject *sender) { FormShow(sender); };
}

void TF_DetailGrid5::buildToolBar(QVBoxLayout *layout)
{
    toolBarFrame = new ToolBarFrame(this, layout);
    ToolBarFrame &bar = *toolBarFrame;
    Template_Separator1 = bar.addSeparator(QStringLiteral("Template_Separator1"), 5, false);
    B_Novo = bar.addButton(QStringLiteral("B_Novo"), QStringLiteral("icon_novo"));
    B_Grava = bar.addButton(QStringLiteral("B_Grava"), QStringLiteral("icon_grava"));
    Template_Separator2 = bar.addSeparator(QStringLiteral("Template_Separator2"), 8, true);
    B_Sair = bar.addButton(QStringLiteral("B_Sair"), QStringLiteral("icon_sair"));
}

void TF_DetailGrid5::buildMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Each item is tied to its toolbar button; connectHandlers makes triggering it click that
    // button.
    Novo1 = addMenuItem(PopupMenu1,
                        QStringLiteral("Novo1"),
                        QKeySequence(Qt::Key_Insert),
                        B_Novo,
                        this);
    Grava1 = addMenuItem(PopupMenu1,
                         QStringLiteral("Grava1"),
                         QKeySequence(Qt::CTRL | Qt::Key_S),
                         B_Grava,
                         this);
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Sair1 = addMenuItem(PopupMenu1,
                        QStringLiteral("Sair1"),
                        QKeySequence(Qt::Key_Escape),
                        B_Sair,
                        this);
    showMenuOnRightClick(this, PopupMenu1);

    // Attached to nothing in the base: a descendant gives it to a grid.
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Adiciona1 = new MenuAction(QStringLiteral("Adiciona1"),
                               QKeySequence(Qt::Key_Insert),
                               this,
                               false);
    Modifica1 = new MenuAction(QStringLiteral("Modifica1"),
                               QKeySequence(Qt::Key_Return),
                               this,
                               false);
    Exclui1 = new MenuAction(QStringLiteral("Exclui1"),
                             QKeySequence(Qt::CTRL | Qt::Key_Delete),
                             this,
                             false);
    PopupMenu2->addActions({Adiciona1, Modifica1, Exclui1});
}

void TF_DetailGrid5::translate()
{
    siLang_F_DetailGrid5 = new FormTranslation(QStringLiteral("siLang_F_DetailGrid5"), this);
    FormTranslation &t = *siLang_F_DetailGrid5;
    t.addCaption(this, {QStringLiteral("F_DetailGrid5"), {}, {}});
    // Each Texts holds the Portuguese, Spanish and English text in that order; a button and its
    // menu item share one.
    const Texts novo{QStringLiteral("&Novo"), QStringLiteral("&Nuevo"), QStringLiteral("&New")};
    const Texts grava{QStringLiteral("&Grava"), QStringLiteral("&Graba"), QStringLiteral("&Save")};
    const Texts sair{QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("E&xit")};
    t.addCaption(B_Novo, novo);
    t.addCaption(Novo1, novo);
    t.addCaption(B_Grava, grava);
    t.addCaption(Grava1, grava);
    t.addCaption(B_Sair, sair);
    t.addCaption(Sair1, sair);
    t.addHint(B_Novo,
              {QStringLiteral("Gravar e inserir um registro"),
               QStringLiteral("Graba e inserta un registro"),
               QStringLiteral("Saves and inserts a record")});
    t.addHint(B_Grava,
              {QStringLiteral("Gravar e fechar a tela"),
               QStringLiteral("Graba y cierra la pantalla"),
               QStringLiteral("Saves and closes the screen")});
    t.addHint(B_Sair,
              {QStringLiteral("Fechar a janela"),
               QStringLiteral("Cerrar la ventana"),
               QStringLiteral("Close the window")});
    t.addCaption(Adiciona1,
                 {QStringLiteral("&Adiciona"), QStringLiteral("&Añade"), QStringLiteral("&Adds")});
    t.addCaption(Modifica1,
                 {QStringLiteral("&Modifica"),
                  QStringLiteral("&Modifica"),
                  QStringLiteral("&Modify")});
    t.addCaption(Exclui1,
                 {QStringLiteral("&Exclui"), QStringLiteral("&Borra"), QStringLiteral("&Delete")});
    t.addText(QStringLiteral("IDS_0"),
              {QStringLiteral("Deseja excluir registro?"),
               QStringLiteral("Desea borrar el registro?"),
               QStringLiteral("Do you delete record?")});
    t.addText(QStringLiteral("IDS_1"),
              {QStringLiteral("Dados alterados. Deseja gravar o registro?"),
               QStringLiteral("Desea gravar el registro?"),
               QStringLiteral("Do you save record?")});
}

void TF_DetailGrid5::connectHandlers()
{
    // Menu items click their buttons instead of calling the handlers, so every action takes one
    // path, and a disabled button leaves its item without effect, since QAbstractButton::click
    // does nothing when disabled.
    connectGuarded(B_Novo, &QToolButton::clicked, this, [this](bool) { B_NovoClick(); });
    connectGuarded(B_Grava, &QToolButton::clicked, this, [this](bool) { B_GravaClick(); });
    connectGuarded(B_Sair, &QToolButton::clicked, this, [this](bool) { B_SairClick(); });
    connectGuarded(Novo1, &QAction::triggered, this, [this](bool) { B_Novo->click(); });
    connectGuarded(Grava1, &QAction::triggered, this, [this](bool) { B_Grava->click(); });
    connectGuarded(Sair1, &QAction::triggered, this, [this](bool) { B_Sair->click(); });
}

void TF_DetailGrid5::readRights()
{
    // Read again on every insert or edit entry, so the current rights apply to each display;
    // ConsultaRegistro does not read them.
    const UserRights rights = UserRights::read(this);
    NO_Insert = rights.NO_Insert;
    NO_Update = rights.NO_Update;
    NO_Delete = rights.NO_Delete;
}

void TF_DetailGrid5::NovoRegistro(db::Query &MTable)
{
    MainTable = &MTable;
    readRights();
    // Controls and the show handler that an earlier view-only display took away are given back
    // before the new row is inserted.
    leaveViewOnly();
    Novo();
    showModal();
}

void TF_DetailGrid5::AlteraRegistro(db::Query &MTable)
{
    MainTable = &MTable;
    readRights();
    // If view-only mode still holds the show handler, it is taken from entry 0, so this display's
    // showEvent runs it before FormActivate parks it again.
    if (!OnShow && !SavedObjects.empty())
        OnShow = SavedObjects.front().OnShow;
    // View-only mode is requested only when the user may not update; FormActivate acts on it when
    // the dialog is shown.
    SaveObjectsNow = NO_Update;
    Altera();
    showModal();
}

void TF_DetailGrid5::ConsultaRegistro(db::Query &MTable)
{
    MainTable = &MTable;
    // The menu items' states stand for the buttons' too: both are restored from them after exec.
    // Nothing is inserted or edited, and rights are not read.
    const bool saveEnabled = Grava1->isEnabled();
    const bool newEnabled = Novo1->isEnabled();
    B_Grava->setEnabled(false);
    B_Novo->setEnabled(false);
    Grava1->setEnabled(false);
    Novo1->setEnabled(false);
    exec();
    B_Grava->setEnabled(saveEnabled);
    Grava1->setEnabled(saveEnabled);
    B_Novo->setEnabled(newEnabled);
    Novo1->setEnabled(newEnabled);
}

void TF_DetailGrid5::showModal()
{
    // Whatever insert or edit is still open once the dialog closes is cancelled, so the list's
    // query is back in Browse.
    exec();
    if (MainTable && (MainTable->state() == State::Insert || MainTable->state() == State::Edit))
        MainTable->Cancel();
}

void TF_DetailGrid5::Novo()
{
    MainTable->Insert();
}

void TF_DetailGrid5::Altera()
{
    if (MainTable->state() == State::Browse)
        MainTable->Edit();
}

// Walks the first SavedObjectsCount entries. Entry 0 returns the show handler; each later entry
// whose control still exists (the QPointer is null once it is destroyed) gets its enabled or
// read-only state back, chosen by the class name recorded when it was saved. A count of 0 marks
// view-only mode as ended.
void TF_DetailGrid5::leaveViewOnly()
{
    for (int i = 0; i < SavedObjectsCount; ++i) {
        const TSavedObject &saved = SavedObjects[std::size_t(i)];
        if (i == 0) {
            OnShow = saved.OnShow;
            continue;
        }
        if (!saved.SavedObject)
            continue;
        if (saved.SavedClass == QLatin1String(ToolBarButton::staticMetaObject.className()))
            static_cast<ToolBarButton *>(saved.SavedObject.data())->setEnabled(saved.Enabled);
        else if (saved.SavedClass == QLatin1String(MenuAction::staticMetaObject.className()))
            static_cast<MenuAction *>(saved.SavedObject.data())->setEnabled(saved.Enabled);
        else if (saved.SavedClass == QLatin1String(DbGrid::staticMetaObject.className()))
            static_cast<DbGrid *>(saved.SavedObject.data())->setReadOnly(saved.ReadOnly);
    }
    SavedObjectsCount = 0;
    SaveObjectsNow = false;
}

void TF_DetailGrid5::FormActivate()
{
    if (!SaveObjectsNow)
        return;
    raise();
    if (SavedObjectsCount > 0) {
        // Still view-only from an earlier display: the states saved then are
        // the ones to give back, so they are not saved over.
        OnShow = nullptr;
    } else {
        // Entry 0 takes the handler out of OnShow, so later shows while view-only run no show
        // handler.
        SavedObjects.clear();
        SavedObjects.push_back({nullptr, {}, false, false, std::exchange(OnShow, nullptr)});
        // findChildren searches all descendants, so controls inside the toolbar and client area
        // are found too. Only exact ToolBarButton, MenuAction and DbGrid instances are kept, and
        // the exit button and item are left out so the user can still leave.
        for (QObject *child : findChildren<QObject *>()) {
            const QMetaObject *meta = child->metaObject();
            TSavedObject saved{child, QString::fromLatin1(meta->className()), false, false, nullptr};
            if (meta == &ToolBarButton::staticMetaObject && child != B_Sair)
                saved.Enabled = static_cast<ToolBarButton *>(child)->isEnabled();
            else if (meta == &MenuAction::staticMetaObject && child != Sair1)
                saved.Enabled = static_cast<MenuAction *>(child)->isEnabled();
            else if (meta == &DbGrid::staticMetaObject)
                saved.ReadOnly = static_cast<DbGrid *>(child)->ReadOnly();
            else
                continue;
            SavedObjects.push_back(saved);
        }
    }
    SavedObjectsCount = int(SavedObjects.size());
    // Starts at 1 to skip the handler entry. This also runs when old states were kept, so the
    // controls are disabled again. The grid test comes first, so a grid is made read-only rather
    // than disabled.
    for (std::size_t i = 1; i < SavedObjects.size(); ++i) {
        QObject *control = SavedObjects[i].SavedObject;
        if (auto *grid = qobject_cast<DbGrid *>(control))
            grid->setReadOnly(true);
        else if (auto *action = qobject_cast<QAction *>(control))
            action->setEnabled(false);
        else if (auto *button = qobject_cast<QWidget *>(control))
            button->setEnabled(false);
    }
    // Cleared so that later activations save nothing until an entry point asks again.
    SaveObjectsNow = false;
}

void TF_DetailGrid5::FormShow(QObject *)
{
    // FirstTabField is a QPointer, so a destroyed field reads as null; a disabled or unfocusable
    // one is left alone.
    if (FirstTabField && FirstTabField->isEnabled() && FirstTabField->focusPolicy() != Qt::NoFocus)
        FirstTabField->setFocus();
}

bool TF_DetailGrid5::FormClose()
{
    // There is nothing to save without a table, or when the user may not update.
    if (!MainTable || NO_Update)
        return true;
    // The focused control's text is moved into the row first, so the change test below sees it.
    if (MainTable->state() == State::Insert || MainTable->state() == State::Edit)
        ExecutaOnExit();
    // The question is asked only for a cached-updates query with pending updates or a changed
    // current row; in any other case the close goes ahead.
    if (!MainTable->CachedUpdates()
        || !(MainTable->UpdatesPending() || routines::RegistroAlterado(MainTable)))
        return true;
    const auto answer = QMessageBox::question(this,
                                              windowTitle(),
                                              siLang_F_DetailGrid5->text(QStringLiteral("IDS_1")),
                                              QMessageBox::Yes | QMessageBox::No
                                                      | QMessageBox::Cancel,
                                              QMessageBox::Yes);
    // Yes saves, and if Grava throws, the return is never reached, so closeEvent's mayClose stays
    // false and the dialog stays open. No discards both the row and the cache. Cancel keeps the
    // dialog open.
    if (answer == QMessageBox::Yes)
        Grava();
    else if (answer == QMessageBox::No)
        Cancela();
    return answer != QMessageBox::Cancel;
}

// The current row is saved before the next one is inserted; if Grava throws, no new row is made.
// The show handler, FormShow by default, then puts the focus back on FirstTabField.
void TF_DetailGrid5::B_NovoClick()
{
    ExecutaOnExit();
    Grava();
    Novo();
    if (OnShow)
        OnShow(B_Novo);
}

void TF_DetailGrid5::B_GravaClick()
{
    // If ExecutaOnExit or Grava throws, close is never reached and the dialog stays open.
    ExecutaOnExit();
    Grava();
    close();
}

void TF_DetailGrid5::B_SairClick()
{
    close();
}

void TF_DetailGrid5::CliqueTitulo(DbGrid *grid, int column)
{
    TitleSort::sortColumn(*grid, column, {}, TitleSort::WhereMarker::WhenNoOrderBy);
}

void TF_DetailGrid5::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // OnShow runs before FormActivate, so even the first view-only display gets its show handler
    // before FormActivate parks it in entry 0.
    if (OnShow)
        ActionGuard::run(this, [this] { OnShow(this); });
    // Decided here rather than at activation, which may come late or not at
    // all: New and Save are never offered on a row the user may not change.
    ActionGuard::run(this, [this] { FormActivate(); });
}

void TF_DetailGrid5::closeEvent(QCloseEvent *event)
{
    bool mayClose = false;
    // mayClose starts false and is set only when FormClose returns, so a throw inside it, such as
    // a failed save, keeps the dialog open.
    ActionGuard::run(this, [&] { mayClose = FormClose(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TF_DetailGrid5::keyPressEvent(QKeyEvent *event)
{
    // Esc closes through Sair1 and Enter moves between fields; neither may
    // end the dialog behind the close question's back.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return
        || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

} // namespace korva::framework
