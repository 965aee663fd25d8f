#pragma once

#include "framework/tf_detailgrid5.h"

namespace korva::db {
class DataSource;
}

namespace korva::framework {
class DbEdit;
class DbMemo;
} // namespace korva::framework

namespace korva::cte_rules {

struct StandardRateRefusal;

// One period of standard IBS/CBS rates: its days, the three rates and the law
// they come from.
class TF_AliquotasIbsCbsDetalhe : public framework::TF_DetailGrid5
{
    Q_OBJECT
public:
    TF_AliquotasIbsCbsDetalhe(db::DataSource &listSource, QWidget *parent);

    // Tells the user why the period cannot be written, puts the focus on the
    // field at fault and ends the save.
    [[noreturn]] void refuse(const StandardRateRefusal &refusal);

    framework::DbEdit *edtDataInicio;
    framework::DbEdit *edtDataFim;
    framework::DbEdit *edtAliquotaIbsUf;
    framework::DbEdit *edtAliquotaIbsMun;
    framework::DbEdit *edtAliquotaCbs;
    framework::DbMemo *mmFundamento;
};

} // namespace korva::cte_rules
