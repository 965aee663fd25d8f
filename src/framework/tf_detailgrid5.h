#pragma once

#include "framework/storedrowcheck.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QMenu;
class QVBoxLayout;

namespace korva::db {
class Query;
}

namespace korva::framework {

class DbGrid;
class FormTranslation;
class MenuAction;
class ToolBarButton;
class ToolBarFrame;

// The base of every detail screen: the modal window in which one row of a
// list screen's main query is created, changed or looked at, and the owner
// of the save and delete protocol for that query. A list screen keeps one
// instance and passes its `MainTable` on every call.
//
// A descendant places data-aware controls bound to the list's data source
// in clientArea(), sets `FirstTabField`, and may replace `OnCommit`.
class TF_DetailGrid5 : public QDialog
{
    Q_OBJECT
public:
    explicit TF_DetailGrid5(QWidget *parent = nullptr);

    // Entry points of the list screen.
    void NovoRegistro(db::Query &MTable);
    void AlteraRegistro(db::Query &MTable);
    void ConsultaRegistro(db::Query &MTable);
    // Deletes the current row; without a question, `Retorno` 6 (Yes) decides.
    void ExcluiRegistro(db::Query &MTable, bool Pergunta, int &Retorno);

    void Novo();
    void Altera();
    // Transaction, post, apply, OnCommit(false), commit, clear the cache; on
    // failure: roll back, back to editing, raise again. With StoredRow set, a
    // changed row is first compared with what is stored: when another session
    // changed or deleted it meanwhile, nothing is written, the user is told
    // and the screen stays in edit with the user's values (SilentAbort).
    // A descendant may save the edited row elsewhere instead.
    virtual void Grava();
    void Cancela();
    // Completes the edit of the focused control and runs its exit check once.
    void ExecutaOnExit();

    QWidget *clientArea() const { return m_client; }

    QMenu *PopupMenu1;
    MenuAction *Novo1;
    MenuAction *Grava1;
    QAction *N1;
    MenuAction *Sair1;
    QMenu *PopupMenu2;
    MenuAction *Adiciona1;
    MenuAction *Modifica1;
    MenuAction *Exclui1;
    ToolBarFrame *toolBarFrame;
    QWidget *Template_Separator1;
    ToolBarButton *B_Novo;
    ToolBarButton *B_Grava;
    QWidget *Template_Separator2;
    ToolBarButton *B_Sair;
    // Captions, hints, "IDS_0" (delete question) and "IDS_1" (save question).
    FormTranslation *siLang_F_DetailGrid5;

    db::Query *MainTable = nullptr;
    QPointer<QWidget> FirstTabField;
    // Runs inside the saving transaction: true after a deletion, false after a save.
    std::function<void(bool deleted)> OnCommit;
    std::optional<StoredRowCheck> StoredRow;
    // The form's show handler (FormShow unless a descendant replaces it);
    // view-only mode takes it away for as long as it lasts.
    std::function<void(QObject *sender)> OnShow;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

protected:
    virtual void FormShow(QObject *sender);
    virtual bool FormClose(); // false keeps the form open
    virtual void FormActivate();
    virtual void B_NovoClick();
    virtual void B_GravaClick();
    void B_SairClick();
    void CliqueTitulo(DbGrid *grid, int column);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // A control view-only mode disabled (or made read-only), with its state before.
    struct TSavedObject
    {
        QPointer<QObject> SavedObject;
        QString SavedClass;
        bool Enabled = false;
        bool ReadOnly = false;
        std::function<void(QObject *)> OnShow; // entry 0 only
    };

    void buildToolBar(QVBoxLayout *layout);
    void buildMenus();
    void translate();
    void connectHandlers();
    void readRights();
    void leaveViewOnly();
    void showModal();

    // Entry 0 keeps the show handler; the others the controls disabled by
    // view-only mode. It grows with the form, so no control is ever left
    // enabled for want of room.
    std::vector<TSavedObject> SavedObjects;
    int SavedObjectsCount = 0;
    bool SaveObjectsNow = false;
    QWidget *m_client;
};

} // namespace korva::framework
