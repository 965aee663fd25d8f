// The save and delete protocol of the detail screen, and the field-exit step
// that must run before a save.
#include "framework/tf_detailgrid5.h"

#include "framework/core/actionguard.h"
#include "framework/core/formtranslation.h"
#include "framework/dbedit.h"
#include "framework/dbmemo.h"

#include "db/query.h"
#include "db/transactionguard.h"

#include <QApplication>
#include <QMessageBox>

namespace korva::framework {

using State = db::DataSet::State;

namespace {
bool editing(const db::Query &query)
{
    return query.state() == State::Insert || query.state() == State::Edit;
}
} // namespace

void TF_DetailGrid5::Grava()
{
    std::optional<QString> conflict;
    {
        // Committed even when the transaction was someone else's.
        db::TransactionGuard transaction(MainTable->database());
        try {
            if (StoredRow && MainTable->state() == State::Edit)
                conflict = StoredRow->conflict(*MainTable);
            if (!conflict) {
                if (editing(*MainTable))
                    MainTable->Post();
                MainTable->ApplyUpdates();
                OnCommit(false);
                transaction.commit();
            }
        } catch (...) {
            transaction.rollback();
            // The posted row stays in the cache, so the next save applies it again.
            Altera();
            throw;
        }
    }
    if (conflict) {
        // Rolled back, lock released: the user's values stay to be copied.
        QMessageBox::warning(this, windowTitle(), *conflict);
        throw SilentAbort();
    }
    MainTable->CommitUpdates();
}

void TF_DetailGrid5::ExcluiRegistro(db::Query &MTable, bool Pergunta, int &Retorno)
{
    if (Pergunta) {
        const auto answer = QMessageBox::question(QApplication::activeWindow(),
                                                  windowTitle(),
                                                  siLang_F_DetailGrid5->text(
                                                          QStringLiteral("IDS_0")),
                                                  QMessageBox::Yes | QMessageBox::No,
                                                  QMessageBox::No);
        Retorno = answer == QMessageBox::Yes ? 6 : 7;
    }
    if (Retorno != 6)
        return;
    MainTable = &MTable;
    db::TransactionGuard transaction(MainTable->database());
    try {
        MainTable->Delete();
        MainTable->ApplyUpdates();
        OnCommit(true);
        transaction.commit();
    } catch (...) {
        transaction.rollback();
        Cancela();
        throw;
    }
    MainTable->CommitUpdates();
}

void TF_DetailGrid5::Cancela()
{
    if (editing(*MainTable))
        MainTable->Cancel();
    MainTable->CancelUpdates();
}

void TF_DetailGrid5::ExecutaOnExit()
{
    QWidget *focused = focusWidget();
    auto *edit = qobject_cast<DbEdit *>(focused);
    // The text goes into the row once, here, before the focus moves: a text
    // the field refuses ends the action with the focus still in its control.
    if (edit)
        edit->commitText();
    else if (auto *memo = qobject_cast<DbMemo *>(focused))
        memo->commitText();
    DbEdit::ExitHandler handler = edit ? std::exchange(edit->OnExit, nullptr) : nullptr;
    struct Restore
    {
        QWidget *focused;
        DbEdit *edit;
        DbEdit::ExitHandler &handler;
        ~Restore()
        {
            if (edit)
                edit->OnExit = std::move(handler);
            if (focused && focused->isVisible() && focused->isEnabled()
                && focused->focusPolicy() != Qt::NoFocus)
                focused->setFocus();
        }
    } restore{focused, edit, handler};
    if (focused)
        focused->clearFocus();
    if (handler)
        handler(edit);
}

} // namespace korva::framework
