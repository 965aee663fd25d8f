#pragma once

#include <QDialog>

class QMenu;
class QVBoxLayout;

namespace korva::db {
class DataSet;
class DataSource;
class MemTable;
class Query;
class UpdateSql;
} // namespace korva::db

namespace korva::framework {

class DbGrid;
class DbTableView;
class FormTranslation;
class MenuAction;
class TF_FiltroGlobal2;
class ToolBarButton;
class ToolBarFrame;

// The base of every list screen: tool bar and popup menu (New, Edit,
// Delete, Find, Filter, Print, Exit), one main query `MainTable` that a
// descendant lists in a grid bound to `DS_MainTable`, buttons that follow
// the user's rights and the presence of rows, filter criteria kept between
// uses of the filter, and sorting by a click on a column title.
//
// A descendant gives `MainTable` its statement and `UPD_MainTable` its
// statements, places its grid in clientArea() and sets `Grid` or
// `cxGridTV`; it overrides B_NovoClick, B_AlteraClick and B_ExcluiClick to
// call its detail screen. Open it with ShowModal() or ShowModeless(), which
// run FormShow first and let its errors reach the caller.
class TF_EntryGrid5 : public QDialog
{
    Q_OBJECT
public:
    explicit TF_EntryGrid5(QWidget *parent = nullptr);
    ~TF_EntryGrid5() override;

    int ShowModal();
    void ShowModeless();

    QWidget *clientArea() const { return m_client; }

    QMenu *PopupMenu1;
    MenuAction *Novo1;
    MenuAction *Altera1;
    MenuAction *Exclui1;
    QAction *N1;
    MenuAction *Filtro1;
    MenuAction *Imprime1;
    QAction *N2;
    MenuAction *Sair1;

    db::Query *MainTable;
    db::DataSource *DS_MainTable;
    db::UpdateSql *UPD_MainTable;
    // The filter criteria: "conector", "campo", "operador", "valor1", "valor2".
    db::MemTable *Q_Criterio_Filtro2;

    QWidget *Template_Panel1;
    ToolBarFrame *toolBarFrame;
    QWidget *Template_Separator1;
    ToolBarButton *B_Novo;
    ToolBarButton *B_Altera;
    ToolBarButton *B_Exclui;
    QWidget *Template_Separator2;
    ToolBarButton *B_Localiza;
    ToolBarButton *B_Pesquisa_Principal;
    ToolBarButton *B_Filtro;
    ToolBarButton *B_Print;
    QWidget *Template_Separator3;
    ToolBarButton *B_Sair;

    // Captions, hints and "IDS_0" ("Listagem ") in the active language.
    FormTranslation *siLang_F_EntryGrid5;

    // The grid a descendant lists its rows in (at most one is set).
    DbGrid *Grid = nullptr;
    DbTableView *cxGridTV = nullptr;
    DbTableView *cxGridBandTV = nullptr;

    // Enables the buttons and menu items by rights and rows.
    virtual void Ativa_Desativa_Botoes();

    // Replaces the rows of `target` by copies of the rows of `source`,
    // field by field in position order.
    static void CopiaCriterios(db::DataSet &target, db::DataSet &source);

    // Sorting by a column title: ascending by the clicked column of a
    // classic grid, or alternating by the focused column of a table view.
    void CliqueTitulo(DbGrid *grid, int column);
    void CliqueTituloCxGrid(DbTableView *view, int column);

protected:
    virtual void FormShow();
    virtual void FormClose();
    void FormDestroy();

    virtual void B_NovoClick();
    virtual void B_AlteraClick();
    virtual void B_ExcluiClick();
    virtual void B_LocalizaClick();
    void B_FiltroClick(); // tf_entrygrid5_filter.cpp
    void B_PrintClick();  // tf_entrygrid5_print.cpp
    void B_SairClick();

    virtual void MainTableAfterOpen();
    virtual void MainTableAfterPost();
    virtual void MainTableAfterDelete();

    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildToolBar(QVBoxLayout *layout);
    void buildMenu();
    void translate();
    void connectHandlers();

    TF_FiltroGlobal2 *F_FiltroGlobal2 = nullptr;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    QWidget *m_client;
};

} // namespace korva::framework
