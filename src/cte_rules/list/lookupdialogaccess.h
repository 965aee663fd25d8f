#pragma once

namespace korva::framework {
class TF_PesquisaGlobal5;
}

namespace korva::cte_rules {

// The shared lookup dialog the rule screens open. The module hands over the
// instance it creates at load; without one, a dialog owned by the
// application is made on first use.
void setPesquisaGlobal5(framework::TF_PesquisaGlobal5 *dialog);
framework::TF_PesquisaGlobal5 &pesquisaGlobal5();

} // namespace korva::cte_rules
