#pragma once

#include "framework/tf_single_form5.h"

#include <QString>

namespace korva::db {
class DataSource;
class Query;
} // namespace korva::db

namespace korva::framework {
class DbTableView;
class ToolBarButton;
} // namespace korva::framework

namespace korva::accounting {

class GridFooter;
class InconsistencyReport;

// "Inconsistências Contábeis": lists the posting inconsistencies recorded
// for this run, with their count, and prints them.
class TF_ProcessarContabilizacaoInconsistencia : public framework::TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget *parent = nullptr);

    // Company name and period for the report, fixed at creation.
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    framework::ToolBarButton *B_Imprime;
    QWidget *cxGrid1;
    framework::DbTableView *cxGrid1DBTableView1;
    GridFooter *cxGrid1Footer;
    db::Query *Q_Inconsistencia;
    db::DataSource *DS_Inconsistencia;
    InconsistencyReport *Relatorio;

    void B_ImprimeClick();

private:
    void FormCreate();
    void RelatorioBeforePrint();
    void setUpColumns();
    void updateFooter();
};

} // namespace korva::accounting
