#pragma once

#include "cte_rules/regracte_sql.h"
#include "framework/tf_entrygrid5.h"

#include <QPointer>

class QHeaderView;

namespace korva::cte_rules {

class TF_RegrasCTeDetalhe;

// The CT-e rules list: owner of the rule query and its statements, of the
// initial values of a new rule and of the check before a rule is written.
// Each list has its own detail screen, which edits the list's current row
// through the list's data source.
class TF_RegrasCTe : public framework::TF_EntryGrid5
{
    Q_OBJECT
public:
    explicit TF_RegrasCTe(QWidget *parent = nullptr);
    ~TF_RegrasCTe() override;

    QWidget *grdRegrasCTe;
    QObject *grdRegrasCTeLevel1;
    framework::DbTableView *grdRegrasCTeDBTableView1;
    QObject *Main_StyleRepository;
    QPointer<TF_RegrasCTeDetalhe> F_RegrasCTeDetalhe;
    // The health check of all rules (tf_regrascte_diagnostico.cpp).
    framework::ToolBarButton *B_Diagnostico;
    framework::MenuAction *Diagnostico1;

protected:
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_LocalizaClick() override;
    void MainTableAfterOpen() override;

private:
    void FormCreate();
    void buildGrid();
    void arrangeColumns();
    void MainTableAfterInsert();
    void MainTableBeforePost();
    void buildHealthCheck();
    void B_DiagnosticoClick();

    // Read once from the host's schema when the list is made.
    IbsCbs m_ibsCbs;
};

} // namespace korva::cte_rules
