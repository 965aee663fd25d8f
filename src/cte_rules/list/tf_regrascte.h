#pragma once

#include "cte_rules/rule/regracte_sql.h"
#include "cte_rules/rule/rulelist.h"
#include "framework/tf_entrygrid5.h"

#include <QPointer>
#include <QVariantMap>

class QHeaderView;

namespace korva::cte_rules {

class RegrasCTeTools;
class TF_RegrasCTeDetalhe;

// The CT-e rules list: owner of the rule query and its statements, of the
// initial values of a new rule and of the check before a rule is written.
// Each list has its own detail screen, which edits the list's current row
// through the list's data source.
class TF_RegrasCTe : public framework::TF_EntryGrid5, public RuleList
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
    // Copy, history, export and import.
    RegrasCTeTools *Tools;

    // Opens the detail screen on a new rule filled from the current one:
    // a key of its own, "CÓPIA DE " before the description, all else equal.
    // Nothing is written until it is saved.
    void CopiaRegistro();
    IbsCbs ibsCbs() const override { return m_ibsCbs; }
    void Ativa_Desativa_Botoes() override;

    // What the tools and the windows the list opens see of it.
    db::Query &shownRules() const override { return *MainTable; }
    std::vector<int> selectedRows() const override;
    void refresh() override;
    void copyCurrentRule() override { CopiaRegistro(); }
    void editCurrentRule(const QString &field) override;
    QWidget &listWindow() override { return *this; }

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
    VersionTable m_versions;
    // The rule CopiaRegistro copies, by field, until the new row takes it.
    QVariantMap m_copyOf;
};

} // namespace korva::cte_rules
