/*
 * Adapts the dataset behind a data source to a Qt table model for grids. The constructor turns
 * each data-source signal into the matching begin/end call or dataChanged, so views follow
 * inserts, removals, edits and cursor moves. Columns hold the indexes of visible fields and are
 * rebuilt on every reset. Cells are read from the dataset on demand without moving its cursor.
 * m_current keeps the last current row, so a cursor move can repaint both the old row and the new
 * one.
 */
#include "db/datasettablemodel.h"

#include "db/dataset.h"
#include "db/datasource.h"
#include "db/field.h"

#include <QSize>

namespace korva::db {

DatasetTableModel::DatasetTableModel(DataSource *source, QObject *parent)
    : QAbstractTableModel(parent)
    , m_source(source)
{
    // Columns are built even without a source; the model then simply has none.
    resetColumns();
    if (!source)
        return;
    connect(source, &DataSource::dataSetReset, this, &DatasetTableModel::reset);
    connect(source, &DataSource::fieldLayoutChanged, this, &DatasetTableModel::reset);
    // Inserts and removals arrive as pairs of signals: the about-to signal opens the begin call
    // and the done signal closes it, so the dataset must emit both around its change.
    connect(source, &DataSource::rowAboutToBeInserted, this, [this](int row) {
        beginInsertRows({}, row, row);
    });
    connect(source, &DataSource::rowInserted, this, [this](int) { endInsertRows(); });
    connect(source, &DataSource::rowAboutToBeRemoved, this, [this](int row) {
        beginRemoveRows({}, row, row);
    });
    connect(source, &DataSource::rowRemoved, this, [this](int) { endRemoveRows(); });
    connect(source, &DataSource::rowChanged, this, [this](int row) {
        // A row outside the current count, or a model with no columns, would give invalid indexes,
        // so nothing is sent.
        if (row >= 0 && row < rowCount() && columnCount() > 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(source, &DataSource::fieldChanged, this, [this](int field) {
        // The signal gives a field index, not a column; a hidden field maps to -1 and repaints
        // nothing. Only the current row is repainted.
        const int column = int(m_columns.indexOf(field));
        const int row = currentRow();
        if (column >= 0 && row >= 0 && row < rowCount())
            emit dataChanged(index(row, column), index(row, column));
    });
    connect(source, &DataSource::currentRowChanged, this, &DatasetTableModel::moveCurrent);
}

void DatasetTableModel::reset()
{
    // Columns are rebuilt between begin and end so that views see the new layout only after the
    // reset. m_current is synced again so the next move clears the right row.
    beginResetModel();
    resetColumns();
    m_current = currentRow();
    endResetModel();
}

void DatasetTableModel::resetColumns()
{
    m_columns.clear();
    const DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    if (!ds || !ds->Active())
        return;
    for (int i = 0; i < ds->FieldCount(); ++i)
        if (ds->Fields(i).Visible())
            m_columns.append(i);
}

void DatasetTableModel::moveCurrent(int row)
{
    // For example, when the cursor goes from row 3 to row 7, rows 3 and 7 are repainted for
    // CurrentRowRole only. A previous value of -1 fails the range check and is skipped.
    const int previous = m_current;
    m_current = row;
    const int last = columnCount() - 1;
    for (const int r : {previous, row})
        if (r >= 0 && r < rowCount() && last >= 0)
            emit dataChanged(index(r, 0), index(r, last), {CurrentRowRole});
    emit currentRowChanged(row);
}

int DatasetTableModel::rowCount(const QModelIndex &parent) const
{
    const DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    // A table model has no children, so a valid parent gives 0.
    return parent.isValid() || !ds ? 0 : ds->RecordCount();
}

int DatasetTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

Field *DatasetTableModel::fieldAt(int column) const
{
    DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    // The stored field index is also checked against the dataset's field count, so a column list
    // that no longer matches the fields yields nullptr.
    if (!ds || column < 0 || column >= m_columns.size() || m_columns.at(column) >= ds->FieldCount())
        return nullptr;
    return &ds->Fields(m_columns.at(column));
}

int DatasetTableModel::currentRow() const
{
    const DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    return ds ? ds->currentRow() : -1;
}

QVariant DatasetTableModel::data(const QModelIndex &index, int role) const
{
    Field *field = checkIndex(index, CheckIndexOption::IndexIsValid) ? fieldAt(index.column())
                                                                     : nullptr;
    if (!field)
        return {};
    const DataSet &ds = field->dataSet();
    switch (role) {
    case Qt::DisplayRole:
        return ds.displayTextAt(index.row(), field->Index());
    case Qt::EditRole:
        return field->typed(ds.valueAt(index.row(), field->Index()));
    case Qt::TextAlignmentRole:
        if (field->DataType() == FieldType::Integer || field->DataType() == FieldType::Float)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case CurrentRowRole:
        // This reads the dataset's cursor live rather than m_current.
        return index.row() == ds.currentRow();
    default:
        return {};
    }
}

QVariant DatasetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // The views size the row-number column from the digit count; an
        // explicit hint spares them laying out the numbers of the first and
        // last hundred rows at every reset.
        if (role == Qt::SizeHintRole)
            return QSize(0, 0);
        // Numbers start at 1, as RecNo does.
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    }
    const Field *field = fieldAt(section);
    if (!field)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return field->DisplayLabel();
    case DisplayWidthRole:
        return field->DisplayWidth();
    default:
        return {};
    }
}

} // namespace korva::db
