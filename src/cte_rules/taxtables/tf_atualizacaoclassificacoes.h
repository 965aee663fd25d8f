#pragma once

#include "framework/tf_single_form5.h"

class QLabel;
class QTableWidget;

namespace korva::framework {
class FormTranslation;
class ToolBarButton;
} // namespace korva::framework

namespace korva::cte_rules {

class ClassificationUpdate;

// The update of the classifications from the official table, shown before it
// is written: the codes added, changed (with the columns) and ended, and the
// rule versions in force or to come that use a code that ends or changes its
// reductions. "Grava" writes it all, or nothing when it fails.
class TF_AtualizacaoClassificacoes : public framework::TF_Single_Form5
{
    Q_OBJECT
public:
    TF_AtualizacaoClassificacoes(const ClassificationUpdate &update, QWidget *parent);

    framework::ToolBarButton *B_Grava;
    QLabel *txtResumo;
    QTableWidget *grdCodigos;
    QTableWidget *grdRegras;

private:
    void fillCodes();
    void fillRules();
    void B_GravaClick();

    const ClassificationUpdate &m_update;
    framework::FormTranslation *m_translation;
};

} // namespace korva::cte_rules
