#include "plugin/lookupdialogs.h"

namespace korva::plugin {

TF_PesquisaGlobal5 *F_PesquisaGlobal5 = nullptr;
TF_PesquisaGlobal2 *F_PesquisaGlobal2 = nullptr;
TF_PesquisaGlobal *F_PesquisaGlobal = nullptr;

namespace {
QDialog *namedDialog(const char *name)
{
    auto *dialog = new QDialog;
    dialog->setObjectName(QString::fromLatin1(name));
    return dialog;
}
} // namespace

TF_PesquisaGlobal5 *createPesquisaGlobal5()
{
    return namedDialog("F_PesquisaGlobal5");
}

TF_PesquisaGlobal2 *createPesquisaGlobal2()
{
    return namedDialog("F_PesquisaGlobal2");
}

TF_PesquisaGlobal *createPesquisaGlobal()
{
    return namedDialog("F_PesquisaGlobal");
}

} // namespace korva::plugin
