#pragma once

#include "cte_rules/preview/simulacaocte.h"
#include "framework/tf_single_form5.h"

#include <QDate>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

namespace korva::framework {
class FormTranslation;
class ToolBarButton;
} // namespace korva::framework

namespace korva::cte_rules {

// The tax group one rule gives a CT-e: the user states the service (value,
// states, taker, ICMS rate and base reduction, observation case) and sees
// at once the `imp` group as the document carries it, the observation it
// prints and a readable account of every amount.
class TF_SimulacaoCTe : public framework::TF_Single_Form5
{
    Q_OBJECT
public:
    // The rule as it stands on an issue date.
    using RuleOnDate = std::function<SimulacaoRegra(const QDate &issued)>;

    // The issue date starts at `today`: its year decides the IBS/CBS base's
    // deductions and the document's total. The service starts and ends in
    // `homeState`.
    TF_SimulacaoCTe(RuleOnDate rule, const QDate &today, const QString &homeState, QWidget *parent);

    framework::ToolBarButton *B_Copiar;
    QDateEdit *edtDataEmissao;
    QLineEdit *edtValorPrestacao;
    QComboBox *cbxUfInicio;
    QComboBox *cbxUfFim;
    QCheckBox *chkTomadorContribuinte;
    QLineEdit *edtAliquotaIcms;
    QLineEdit *edtReducaoBase;
    QComboBox *cbxCasoObservacao;
    // The warnings of the group, beside the XML; hidden when there are none.
    QLabel *lblAvisosSimulacao;
    QPlainTextEdit *mmXmlImp;
    // Whether the official schema accepts the group, or its first error.
    QLabel *lblValidacaoSchema;
    QPlainTextEdit *mmObservacaoSimulada;
    QTableWidget *grdSimulacao;

private:
    QWidget *buildInputs();
    void buildOutputs();
    void connectInputs();
    void statesChanged();
    void recompute();
    // The service as typed; a message naming the input otherwise.
    std::optional<SimulacaoPrestacao> service(QString &refusal) const;
    void showLines(const std::vector<SimulacaoLinha> &lines);
    void B_CopiarClick();

    void issueDateChanged();

    RuleOnDate m_ruleOn;
    SimulacaoRegra m_rule;
    framework::FormTranslation *m_translation;
};

} // namespace korva::cte_rules
