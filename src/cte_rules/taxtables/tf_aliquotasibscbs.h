#pragma once

#include "framework/tf_entrygrid5.h"

namespace korva::cte_rules {

class TF_AliquotasIbsCbsDetalhe;

// The standard IBS/CBS rates by period: one row per period, made, changed and
// deleted on its detail screen. A period is written only when it overlaps no
// other, ends on or after its start and has its rates within 0 to 100.
class TF_AliquotasIbsCbs : public framework::TF_EntryGrid5
{
    Q_OBJECT
public:
    explicit TF_AliquotasIbsCbs(QWidget *parent = nullptr);
    ~TF_AliquotasIbsCbs() override;

    framework::DbTableView *grdAliquotas;
    TF_AliquotasIbsCbsDetalhe *F_AliquotasIbsCbsDetalhe;

protected:
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_LocalizaClick() override;
    void MainTableAfterOpen() override;

private:
    void buildGrid();
    void MainTableBeforePost();
};

} // namespace korva::cte_rules
