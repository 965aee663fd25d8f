/*
 * Shows a data source's dataset as a read-only table with single-row selection and keeps the
 * view's current row and the dataset's cursor in step both ways. The model's currentRowChanged
 * drives followCursor, and the user's moves reach moveCursor through the selection model.
 * m_following keeps a move the view made itself from being sent back to the dataset. The focused
 * column is remembered on its own, so the cursor keeps its column across row changes.
 * arrangeColumns relabels, hides and reorders fields from a layout list.
 */
#include "framework/datasetview.h"

#include "framework/core/actionguard.h"
#include "framework/core/gridstyle.h"
#include "framework/core/rownumbercolumn.h"

#include "db/dataset.h"
#include "db/datasettablemodel.h"
#include "db/datasource.h"
#include "db/field.h"

#include <QHeaderView>

#include <algorithm>

namespace korva::framework {

DatasetView::DatasetView(QWidget *parent)
    : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setWordWrap(false);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    GridStyle::Default().apply(this);
    fitIndicator();
    // Header clicks run through the guard, because titleClicked handlers may throw.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        ActionGuard::run(this, [this, column] {
            setFocusedColumn(column);
            emit titleClicked(column);
        });
    });
}

void DatasetView::setDataSource(db::DataSource *source)
{
    m_source = source;
    // The old model is deleted only after the view holds the new one, so the view never points at
    // a deleted model.
    auto *old = m_model;
    m_model = new db::DatasetTableModel(source, this);
    setModel(m_model);
    delete old;
    connect(m_model, &db::DatasetTableModel::currentRowChanged, this, &DatasetView::followCursor);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        fitIndicator();
        followCursor(m_model->currentRow());
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DatasetView::fitIndicator);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DatasetView::fitIndicator);
    // selectionModel() is fetched after setModel, because setModel installs a new selection model.
    connect(selectionModel(),
            &QItemSelectionModel::currentChanged,
            this,
            [this](const QModelIndex &current) {
                ActionGuard::run(this, [&] { moveCursor(current); });
            });
    fitIndicator();
    // The view starts on the dataset's current row, as the model-reset handler does.
    followCursor(m_model->currentRow());
}

void DatasetView::fitIndicator()
{
    fitRowNumberColumn(verticalHeader(), m_model ? m_model->rowCount() : 0);
}

db::Field *DatasetView::fieldAt(int column) const
{
    return m_model ? m_model->fieldAt(column) : nullptr;
}

void DatasetView::arrangeColumns(std::span<const GridColumnLayout> columns)
{
    db::DataSet *dataSet = m_source ? m_source->dataSet() : nullptr;
    // A closed or missing dataset is left as it is.
    if (!dataSet || !dataSet->Active())
        return;
    std::vector<db::Field *> shown;
    for (const GridColumnLayout &column : columns) {
        // Layout names missing from the dataset are skipped; the others take the layout's title as
        // their label.
        if (db::Field *field = dataSet->FindField(QString::fromLatin1(column.field))) {
            field->setDisplayLabel(QString::fromUtf8(column.title));
            shown.push_back(field);
        }
    }
    for (int index = 0; index < dataSet->FieldCount(); ++index) {
        db::Field &field = dataSet->Fields(index);
        // Every field not in the layout is hidden, so the layout alone decides what shows.
        field.setVisible(std::find(shown.begin(), shown.end(), &field) != shown.end());
    }
    QHeaderView *header = horizontalHeader();
    int position = 0;
    for (const GridColumnLayout &column : columns) {
        // The layout field is found among the logical columns by case-insensitive name and moved
        // to the next visual slot, so columns end in layout order. A width of 0 or less keeps the
        // current width.
        for (int logical = 0; logical < header->count(); ++logical) {
            const db::Field *field = fieldAt(logical);
            if (!field
                || field->FieldName().compare(QLatin1String(column.field), Qt::CaseInsensitive))
                continue;
            header->moveSection(header->visualIndex(logical), position++);
            if (column.width > 0)
                header->resizeSection(logical, column.width);
            break;
        }
    }
}

int DatasetView::focusedColumn() const
{
    const QModelIndex current = currentIndex();
    // A valid current index wins; otherwise the remembered column is used.
    return current.isValid() ? current.column() : m_focusedColumn;
}

void DatasetView::setFocusedColumn(int column)
{
    if (!m_model || column < 0 || column >= m_model->columnCount())
        return;
    // Without a row to stand on, the column is remembered alone.
    m_focusedColumn = column;
    // Without a current index in the view, the model's current row is used.
    const int row = currentIndex().isValid() ? currentIndex().row() : m_model->currentRow();
    if (row < 0 || row >= m_model->rowCount())
        return;
    selectionModel()->setCurrentIndex(m_model->index(row, column),
                                      QItemSelectionModel::ClearAndSelect
                                              | QItemSelectionModel::Rows);
}

void DatasetView::followCursor(int row)
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    // With no column ever focused, the cursor lands in the first column.
    const int column = std::max(focusedColumn(), 0);
    // m_following marks this move as the view's own, so moveCursor does not move the dataset back.
    m_following = true;
    selectionModel()->setCurrentIndex(m_model->index(row, column),
                                      QItemSelectionModel::ClearAndSelect
                                              | QItemSelectionModel::Rows);
    m_following = false;
}

void DatasetView::moveCursor(const QModelIndex &current)
{
    // The column is recorded even during a move the view made itself.
    if (current.isValid())
        m_focusedColumn = current.column();
    if (m_following || !current.isValid() || !m_source || !m_source->dataSet())
        return;
    db::DataSet *dataSet = m_source->dataSet();
    // The dataset moves only when its row differs, so a move it caused stops here.
    if (dataSet->Active() && dataSet->currentRow() != current.row())
        dataSet->moveTo(current.row());
}

} // namespace korva::framework
