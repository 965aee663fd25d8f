/*
 * Provides a modal lookup dialog: a toolbar with OK and Cancela, a panel for search editors and a
 * read-only grid over Query through DataSource1 and a table model. The grid and the query's
 * current row follow each other both ways. Selecting a grid row moves the record number, and the
 * model's current-row and reset signals move the grid selection. F3, Enter and Escape are actions
 * whose reach depends on the KeyScope. runModal runs the dialog, calls confirmed on an accepted,
 * non-empty result and returns one field of the current row, closing the query however it returns.
 */
#include "framework/lookup/lookupdialog.h"

#include "db/databasealias.h"
#include "db/datasettablemodel.h"
#include "db/datasource.h"
#include "db/query.h"
#include "db/updatesql.h"
#include "framework/core/actionguard.h"
#include "framework/core/rownumbercolumn.h"
#include "framework/lookup/toolbarpanel.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::framework {

namespace {

// Closes the lookup's query however the lookup ends.
struct CloseOnExit
{
    db::Query *query;
    // Runs on every return path of runModal, including the early ones.
    ~CloseOnExit() { query->Close(); }
};

} // namespace

LookupDialog::LookupDialog(const QString &objectName,
                           const QSize &clientSize,
                           const QString &searchCaption,
                           KeyScope keyScope,
                           QWidget *parent)
    : QDialog(parent)
    , Query(new db::Query(this))
    , DataSource1(new db::DataSource(Query, this))
    , DBGrid1(new QTableView(this))
    , Panel_ToolBar(new ToolBarPanel(this))
    , Panel1(new QFrame(this))
    , PopupMenu1(new QMenu(this))
    , PopupMenu2(new QMenu(this))
    , m_model(new db::DatasetTableModel(DataSource1, this))
    , m_panelLayout(new QVBoxLayout(Panel1))
{
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(clientSize);

    Query->setObjectName(QStringLiteral("Query"));
    Query->setDatabaseName(db::kDatabaseAlias);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));

    B_OK = Panel_ToolBar->addButton(QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_Cancela = Panel_ToolBar->addButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));

    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setStyleSheet(QStringLiteral(
            "QFrame#Panel1 { background: #f4f6f9; border-bottom: 1px solid #dde2e8; }"));
    m_panelLayout->setContentsMargins(8, 6, 8, 6);
    m_panelLayout->setSpacing(4);

    buildGrid();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);

    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // With Dialog scope, F3 and Escape work anywhere in the window; otherwise they work only while
    // the grid has focus.
    QWidget *keyOwner = keyScope == KeyScope::Dialog ? static_cast<QWidget *>(this) : DBGrid1;
    const Qt::ShortcutContext keyContext = keyScope == KeyScope::Dialog ? Qt::WindowShortcut
                                                                        : Qt::WidgetShortcut;

    Pesquisar1 = PopupMenu1->addAction(searchCaption);
    Pesquisar1->setObjectName(QStringLiteral("Pesquisar1"));
    Pesquisar1->setShortcut(Qt::Key_F3);
    Pesquisar1->setShortcutContext(keyContext);
    keyOwner->addAction(Pesquisar1);
    PopupMenu1->addSeparator();
    OK1 = PopupMenu1->addAction(QStringLiteral("OK"));
    OK1->setObjectName(QStringLiteral("OK1"));
    OK1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // OK on Enter always needs grid focus, so Enter in a search editor can run the search added by
    // addSearchOnEnter instead.
    OK1->setShortcutContext(Qt::WidgetShortcut);
    DBGrid1->addAction(OK1);
    Cancela1 = PopupMenu1->addAction(QStringLiteral("Cancela"));
    Cancela1->setObjectName(QStringLiteral("Cancela1"));
    Cancela1->setShortcut(Qt::Key_Escape);
    Cancela1->setShortcutContext(keyContext);
    keyOwner->addAction(Cancela1);

    connect(B_OK, &QToolButton::clicked, this, &QDialog::accept);
    connect(OK1, &QAction::triggered, this, &QDialog::accept);
    connect(B_Cancela, &QToolButton::clicked, this, &QDialog::reject);
    connect(Cancela1, &QAction::triggered, this, &QDialog::reject);
    // Search runs under connectGuarded.
    connectGuarded(Pesquisar1, &QAction::triggered, this, [this](bool) { Search(); });
}

LookupDialog::~LookupDialog() = default;

void LookupDialog::buildGrid()
{
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_model);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setTabKeyNavigation(true);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->setShowGrid(true);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    // Sized for zero rows before any data; the reset handler sizes it again with the real row
    // count.
    fitRowNumberColumn(DBGrid1->verticalHeader(), 0);
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont titleFont = DBGrid1->horizontalHeader()->font();
    titleFont.setBold(true);
    DBGrid1->horizontalHeader()->setFont(titleFont);

    connect(DBGrid1, &QTableView::customContextMenuRequested, this, [this](const QPoint &at) {
        PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at));
    });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            accept();
    });
    connectGuarded(DBGrid1->horizontalHeader(),
                   &QHeaderView::sectionClicked,
                   this,
                   [this](int column) {
                       // A column with no field does not sort.
                       if (const db::Field *field = m_model->fieldAt(column))
                           sortByTitle(field->FieldName());
                   });
    connectGuarded(DBGrid1->selectionModel(),
                   &QItemSelectionModel::currentRowChanged,
                   this,
                   [this](const QModelIndex &current, const QModelIndex &) {
                       // Grid rows count from 0 and RecNo from 1; skipping the row that is already
                       // current avoids echoing back through the model's currentRowChanged.
                       if (current.isValid() && Query->Active()
                           && Query->currentRow() != current.row())
                           Query->setRecNo(current.row() + 1);
                   });
    connect(m_model, &db::DatasetTableModel::currentRowChanged, this, [this] {
        syncCursorToGrid();
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // After a reset, columns are fitted to their contents and clamped to 80 to 260 pixels: a
        // 40 wide column becomes 80 and a 400 wide one becomes 260.
        fitRowNumberColumn(DBGrid1->verticalHeader(), m_model->rowCount());
        syncCursorToGrid();
        DBGrid1->resizeColumnsToContents();
        for (int column = 0; column < m_model->columnCount(); ++column)
            DBGrid1->setColumnWidth(column, qBound(80, DBGrid1->columnWidth(column), 260));
    });
}

void LookupDialog::syncCursorToGrid()
{
    const int row = m_model->currentRow();
    // No current row, or one beyond the model, leaves the grid as it is.
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (DBGrid1->currentIndex().row() != row)
        DBGrid1->setCurrentIndex(m_model->index(row, qMax(DBGrid1->currentIndex().column(), 0)));
}

QAction *LookupDialog::addSearchOnEnter(QWidget *target,
                                        const QString &name,
                                        const QString &caption,
                                        Qt::ShortcutContext context)
{
    QAction *action = PopupMenu2->addAction(caption);
    action->setObjectName(name);
    action->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // The caller chooses the reach, and the action belongs to the target widget.
    action->setShortcutContext(context);
    target->addAction(action);
    target->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click on the target shows PopupMenu2, which holds the search actions.
    connect(target, &QWidget::customContextMenuRequested, this, [this, target](const QPoint &at) {
        PopupMenu2->popup(target->mapToGlobal(at));
    });
    connectGuarded(action, &QAction::triggered, this, [this](bool) { searchThenFocusGrid(); });
    return action;
}

void LookupDialog::searchThenFocusGrid()
{
    Search();
    // Focus moves to the grid only while the dialog is still shown after Search.
    if (isVisible())
        DBGrid1->setFocus();
}

void LookupDialog::reopen()
{
    // Closing first makes Open run the query again.
    Query->Close();
    Query->Open();
}

QVariant LookupDialog::runModal(int resultField)
{
    CloseOnExit closing{Query};
    // A rejected dialog, an inactive query or an empty result returns a null QVariant without
    // calling confirmed.
    if (exec() != QDialog::Accepted || !Query->Active() || Query->IsEmpty())
        return {};
    confirmed();
    // resultField counts from 1, so 1 reads Fields(0); an out-of-range number returns a null
    // QVariant, after confirmed has already run.
    if (resultField < 1 || resultField > Query->FieldCount())
        return {};
    return Query->Fields(resultField - 1).Value();
}

void LookupDialog::keyPressEvent(QKeyEvent *event)
{
    // Esc cancels only through Cancela1, whose reach each variant sets.
    if (event->key() == Qt::Key_Escape) {
        // QDialog::keyPressEvent would reject on Escape whatever has focus, so Escape is ignored
        // here.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace korva::framework
