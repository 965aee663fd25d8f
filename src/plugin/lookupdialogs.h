#pragma once

#include <QDialog>

namespace korva::plugin {

// The module's three shared lookup dialogs. Plain dialogs stand in until the
// lookup classes of the screen framework exist; only this header and
// lookupdialogs.cpp change when they do.
using TF_PesquisaGlobal5 = QDialog;
using TF_PesquisaGlobal2 = QDialog;
using TF_PesquisaGlobal = QDialog;

extern TF_PesquisaGlobal5 *F_PesquisaGlobal5;
extern TF_PesquisaGlobal2 *F_PesquisaGlobal2;
extern TF_PesquisaGlobal *F_PesquisaGlobal;

TF_PesquisaGlobal5 *createPesquisaGlobal5();
TF_PesquisaGlobal2 *createPesquisaGlobal2();
TF_PesquisaGlobal *createPesquisaGlobal();

} // namespace korva::plugin
