#pragma once

class QString;

namespace korva::db {
class DataSet;
}

namespace korva::framework {
class DbEdit;
class TF_PesquisaGlobal5;
} // namespace korva::framework

namespace korva::cte_rules {

// The shared lookup dialog the rule screens open. The module hands over the
// instance it creates at load; without one, a dialog owned by the
// application is made on first use.
void setPesquisaGlobal5(framework::TF_PesquisaGlobal5 *dialog);
framework::TF_PesquisaGlobal5 &pesquisaGlobal5();

// Opens the lookup on `statement` (code, description) from `edit`; a chosen
// code goes into `row`'s `codeField`. True when the user chose one.
bool pickCode(framework::DbEdit &edit,
              db::DataSet &row,
              const QString &codeField,
              const QString &statement);

} // namespace korva::cte_rules
