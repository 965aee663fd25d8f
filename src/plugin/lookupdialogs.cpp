/*
 * Holds the three shared lookup dialog pointers, null until the first DBSync.
 */
#include "plugin/lookupdialogs.h"

namespace korva::plugin {

TF_PesquisaGlobal5 *F_PesquisaGlobal5 = nullptr;
TF_PesquisaGlobal2 *F_PesquisaGlobal2 = nullptr;
TF_PesquisaGlobal *F_PesquisaGlobal = nullptr;

} // namespace korva::plugin
