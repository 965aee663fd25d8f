#pragma once

#include "framework/lookup/tf_pesquisaglobal.h"
#include "framework/lookup/tf_pesquisaglobal2.h"
#include "framework/lookup/tf_pesquisaglobal5.h"

namespace korva::plugin {

using framework::TF_PesquisaGlobal;
using framework::TF_PesquisaGlobal2;
using framework::TF_PesquisaGlobal5;

// The module's shared lookup dialogs, alive from the first DBSync until LibExit.
extern TF_PesquisaGlobal5 *F_PesquisaGlobal5;
extern TF_PesquisaGlobal2 *F_PesquisaGlobal2;
extern TF_PesquisaGlobal *F_PesquisaGlobal;

} // namespace korva::plugin
