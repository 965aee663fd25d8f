/*
 * Keeps the one lookup dialog that the rule screens share, and uses it to pick a code into a row.
 * A guarded pointer holds the dialog, so once a handed-over dialog is destroyed, the next call to
 * pesquisaGlobal5 makes a new one.
 */
#include "cte_rules/list/lookupdialogaccess.h"

#include "db/dataset.h"
#include "db/field.h"
#include "framework/dbedit.h"
#include "framework/lookup/tf_pesquisaglobal5.h"

#include <QPointer>

namespace korva::cte_rules {

namespace {

QPointer<framework::TF_PesquisaGlobal5> g_dialog;

} // namespace

void setPesquisaGlobal5(framework::TF_PesquisaGlobal5 *dialog)
{
    g_dialog = dialog;
}

framework::TF_PesquisaGlobal5 &pesquisaGlobal5()
{
    if (!g_dialog) {
        g_dialog = new framework::TF_PesquisaGlobal5();
        g_dialog->setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    }
    return *g_dialog;
}

bool pickCode(framework::DbEdit &edit,
              db::DataSet &row,
              const QString &codeField,
              const QString &statement)
{
    edit.setFocus();
    const QVariant chosen = pesquisaGlobal5()
                                    .Open(statement, 1, 2, 3, framework::pgWordSearch, QString());
    // A null result means nothing was chosen, and the field keeps its value.
    if (chosen.isNull())
        return false;
    row.FieldByName(codeField).setValue(chosen);
    return true;
}

} // namespace korva::cte_rules
