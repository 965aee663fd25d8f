#pragma once

#include "framework/tf_single_form5.h"

class QCheckBox;
class QLabel;

namespace korva::db {
class DataSource;
}

namespace korva::framework {
class DbTableView;
class FormTranslation;
class ToolBarButton;
} // namespace korva::framework

namespace korva::cte_rules {

class RuleImport;

// The preview of a file of rules before anything is written: each line with
// what its checks found, the lines that repeat a rule already there, and a
// summary. "Importa" writes every rule or none; it stays off while a line
// has an error, and the summary names the first such line and why.
class TF_ImportacaoRegras : public framework::TF_Single_Form5
{
    Q_OBJECT
public:
    TF_ImportacaoRegras(RuleImport &import, QWidget *parent = nullptr);
    ~TF_ImportacaoRegras() override;

    // Shows the preview of `fileName` modally; true when rules were written.
    bool Mostra(const QString &fileName);

    framework::ToolBarButton *B_Importa;
    QLabel *txtArquivo;
    QLabel *txtResumo;
    QCheckBox *chkImportarRepetidas;
    framework::DbTableView *grdImportacao;
    db::DataSource *DS_Importacao;

private:
    void arrangeColumns();
    void updateSummary();
    void B_ImportaClick();

    RuleImport &m_import;
    framework::FormTranslation *m_translation;
    bool m_written = false;
};

} // namespace korva::cte_rules
