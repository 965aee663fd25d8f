#pragma once

#include "cte_rules/list/ibscbschecks.h"
#include "cte_rules/list/ruleeditors.h"
#include "cte_rules/list/taxcodechecks.h"
#include "framework/tf_single_form5.h"

#include <QHash>

#include <memory>

class QCheckBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QTableView;

namespace korva::db {
class DataSource;
class MemTable;
} // namespace korva::db

namespace korva::framework {
class DbEdit;
class FormTranslation;
class ToolBarButton;
} // namespace korva::framework

namespace korva::cte_rules {

class MassChange;
class MassChangePreview;
class RuleList;

// The mass change of the rules a list shows (the selected ones, or all):
// the user ticks the fields to change and types their new values with the
// detail screen's editors, lookups and exit checks, picks the day they take
// effect (today or later), previews per rule what changes and what the save
// checks find, and confirms: every version is written, or none. A rule
// that fails a check is named and nothing is written until it is unticked.
class TF_AlteracaoLote : public framework::TF_Single_Form5
{
    Q_OBJECT
public:
    TF_AlteracaoLote(RuleList &list, QWidget *parent = nullptr);
    ~TF_AlteracaoLote() override;

    // Shows the window modally; true when versions were written.
    bool Mostra();

    framework::ToolBarButton *B_Visualizar;
    framework::ToolBarButton *B_Confirmar;
    QDateEdit *edtVigenciaLote;
    QLabel *txtRegras;
    QTableView *grdAlteracaoLote;
    QLabel *txtResumo;
    // The new values, one row in the rule's shape.
    db::MemTable *Q_Valores;
    db::DataSource *DS_Valores;

    // The tick box of a column: whether the change sets it.
    QCheckBox *tickOf(const QString &field) const { return m_ticks.value(field); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildFields();
    void addEditor(QGridLayout &grid, int row, const RuleEditor &editor);
    QWidget *buildEffectiveRates();
    void connectChecks(const RuleEditor &editor, const RuleEditorControls &controls);
    void runCheck(const QString &field, const std::function<void()> &check);
    void lookUp(const RuleEditor &editor);
    void fieldChanged(int index);
    void outdate();
    void updateSummary();
    void commitTyping();
    void B_VisualizarClick();
    void B_ConfirmarClick();

    RuleList &m_list;
    IbsCbs m_ibsCbs;
    std::vector<RuleEditor> m_editors;
    QHash<QString, QCheckBox *> m_ticks;
    TaxCodeChecks m_checks;
    IbsCbsChecks m_ibsCbsChecks;
    std::unique_ptr<MassChange> m_change;
    MassChangePreview *m_preview;
    framework::FormTranslation *m_translation;
    bool m_written = false;
};

} // namespace korva::cte_rules
