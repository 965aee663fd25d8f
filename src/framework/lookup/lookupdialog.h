#pragma once

#include <QDialog>
#include <QVariant>

class QAction;
class QFrame;
class QMenu;
class QTableView;
class QToolButton;
class QVBoxLayout;

namespace korva::db {
class DataSource;
class DatasetTableModel;
class Query;
} // namespace korva::db

namespace korva::framework {

class ToolBarPanel;

// Whether a lookup offers its search panel.
enum pgStyle { pgSingle, pgWordSearch };

// What the three lookup dialogs share: a read-only query on "Data_Base"
// shown in a grid, the OK / Cancela tool bar, the grid's menu and the
// confirm and cancel keys. A lookup returns the chosen value, or an invalid
// QVariant (Null) when the user cancelled; the query is closed either way.
class LookupDialog : public QDialog
{
    Q_OBJECT
public:
    ~LookupDialog() override;

    db::Query *Query;
    db::DataSource *DataSource1;
    QTableView *DBGrid1;
    ToolBarPanel *Panel_ToolBar;
    QToolButton *B_OK;
    QToolButton *B_Cancela;
    QFrame *Panel1;
    QMenu *PopupMenu1;
    QAction *Pesquisar1;
    QAction *OK1;
    QAction *Cancela1;
    QMenu *PopupMenu2;

protected:
    // Where the search and cancel keys act: the whole dialog, or the grid only.
    enum class KeyScope { Dialog, Grid };

    LookupDialog(const QString &objectName,
                 const QSize &clientSize,
                 const QString &searchCaption,
                 KeyScope keyScope,
                 QWidget *parent);

    // Shows the dialog modally; on OK returns column `resultField`
    // (1-based) of the current row, else Null. Closes the query.
    QVariant runModal(int resultField);
    // Runs before the query closes on OK (variant 1 keeps the whole row).
    virtual void confirmed() {}

    virtual void Search() = 0;
    virtual void sortByTitle(const QString &fieldName) = 0;

    // The search panel's own layout, filled by each variant.
    QVBoxLayout *panelLayout() const { return m_panelLayout; }
    // A one-item menu whose item runs the search and then focuses the grid.
    QAction *addSearchOnEnter(QWidget *target,
                              const QString &name,
                              const QString &caption,
                              Qt::ShortcutContext context);
    void reopen();
    // Searching afterwards focuses the grid unless the search aborted.
    void searchThenFocusGrid();

    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildGrid();
    void syncCursorToGrid();

    db::DatasetTableModel *m_model;
    QVBoxLayout *m_panelLayout;
};

} // namespace korva::framework
