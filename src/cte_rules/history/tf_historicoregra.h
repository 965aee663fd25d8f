#pragma once

#include "cte_rules/history/historyvaluetext.h"
#include "framework/tf_single_form5.h"

#include <QVariant>

class QCheckBox;
class QComboBox;
class QLabel;

namespace korva::db {
class DataSource;
class MemTable;
} // namespace korva::db

namespace korva::framework {
class DbTableView;
class FormTranslation;
class ToolBarButton;
} // namespace korva::framework

namespace korva::cte_rules {

// Who changed a CT-e rule, when and how: one line per changed column, the
// newest change first, the number, time, user and operation on the first
// line of each change; values as the rule screens show them. A change of a
// version (scheduled, changed, deleted, taken effect) names the day the
// version starts beside its operation. The switch
// "Regras excluídas" reaches the history of rules that are gone. The grid
// prints through the listing.
class TF_HistoricoRegra : public framework::TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_HistoricoRegra(QWidget *parent = nullptr);

    // Shows the history of a rule modally; without a rule, only the deleted
    // rules can be looked at.
    void Mostra(const QVariant &ruleId, const QString &description);

    framework::ToolBarButton *B_Imprime;
    QLabel *txtRegra;
    QCheckBox *chkRegrasExcluidas;
    QComboBox *cbxRegrasExcluidas;
    framework::DbTableView *grdHistorico;
    db::MemTable *Q_Historico;
    db::DataSource *DS_Historico;

private:
    void buildClientArea();
    void translate();
    void chkRegrasExcluidasClick();
    void showDeletedRule(int index);
    void load(const QVariant &ruleId, const QString &shownRule);
    void arrangeColumns();
    void B_ImprimeClick();

    framework::FormTranslation *m_translation;
    HistoryValueText m_values;
    QVariant m_ruleId;
    QString m_ruleText;
};

} // namespace korva::cte_rules
