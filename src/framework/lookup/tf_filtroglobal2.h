#pragma once

#include <QDialog>
#include <QVariantList>

class QToolButton;

namespace korva::db {
class DataSource;
class MemTable;
class Query;
} // namespace korva::db

namespace korva::framework {

class CriteriaGrid;
class ToolBarPanel;

// Narrows a list screen's rows by criteria ("Critério de Seleção"). On OK
// the criteria become the WHERE part of the list's statement; the new
// statement is first tried with no rows, and only a statement the database
// accepts replaces the list's one.
class TF_FiltroGlobal2 : public QDialog
{
    Q_OBJECT
public:
    explicit TF_FiltroGlobal2(QWidget *parent = nullptr);
    ~TF_FiltroGlobal2() override;

    // Shows the dialog; when the user confirms valid criteria, rewrites and
    // reopens `MTable` and leaves `OK` true.
    void Filtro(db::Query &MTable);

    bool OK = false;

    db::MemTable *Q_Criterio;
    db::DataSource *DS_Criterio;
    db::Query *QryTeste;
    ToolBarPanel *Panel_ToolBar;
    QToolButton *B_OK;
    QToolButton *B_Cancela;
    // The navigator: insert and delete only.
    QToolButton *InsertCriterion;
    QToolButton *DeleteCriterion;
    CriteriaGrid *DBCtrlGrid1;

private:
    void insertCriterion();
    void deleteCriterion();
    void apply(db::Query &MTable);
    bool accepts(const QStringList &lines);
    void setParameters(db::Query &query) const;

    QString CampoDefault;
    QVariantList ParametersValues;
};

} // namespace korva::framework
