#pragma once

#include <QAbstractTableModel>
#include <QPointer>

namespace korva::db {

class DataSource;
class Field;

// A read-only table model over the dataset of a data source, for grids:
// one column per visible field (header: display label; DisplayWidthRole:
// display width in characters), DisplayRole through the field's display
// format, EditRole the typed value, numbers aligned right. Values are read on demand, so 100,000
// rows cost nothing up front. CurrentRowRole tells which row is the dataset's current one and
// currentRowChanged follows the cursor.
class DatasetTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role { CurrentRowRole = Qt::UserRole + 1, DisplayWidthRole };

    explicit DatasetTableModel(DataSource *source, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section,
                        Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    Field *fieldAt(int column) const;
    int currentRow() const;

signals:
    void currentRowChanged(int row);

private:
    void reset();
    void resetColumns();
    void moveCurrent(int row);

    QPointer<DataSource> m_source;
    QList<int> m_columns; // field index per visible column
    int m_current = -1;
};

} // namespace korva::db
