#pragma once

#include "cte_rules/preview/simulacaocte.h"
#include "framework/tf_single_form5.h"

class QCheckBox;
class QComboBox;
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
    // `year` decides the IBS/CBS base deductions; the service starts and
    // ends in `homeState`.
    TF_SimulacaoCTe(SimulacaoRegra rule, int year, const QString &homeState, QWidget *parent);

    framework::ToolBarButton *B_Copiar;
    QLineEdit *edtValorPrestacao;
    QComboBox *cbxUfInicio;
    QComboBox *cbxUfFim;
    QCheckBox *chkTomadorContribuinte;
    QLineEdit *edtAliquotaIcms;
    QLineEdit *edtReducaoBase;
    QComboBox *cbxCasoObservacao;
    QPlainTextEdit *mmXmlImp;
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

    SimulacaoRegra m_rule;
    int m_year;
    framework::FormTranslation *m_translation;
};

} // namespace korva::cte_rules
