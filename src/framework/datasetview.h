#pragma once

#include <QPointer>
#include <QTableView>

#include <span>

#include "db/datasource.h"

namespace korva::db {
class DatasetTableModel;
class Field;
} // namespace korva::db

namespace korva::framework {

// A column a screen lists: the field by name, its title and its width in
// pixels (0: the grid's default).
struct GridColumnLayout
{
    const char *field;
    const char *title; // UTF-8
    int width;
};

// A grid over the dataset of a data source: rows are drawn from the dataset
// model on demand (no widget per row), the selected row follows the
// dataset's cursor and moves it. The common part of the classic grid
// (DbGrid) and the table view (DbTableView).
class DatasetView : public QTableView
{
    Q_OBJECT
public:
    explicit DatasetView(QWidget *parent = nullptr);

    void setDataSource(db::DataSource *source);
    db::DataSource *dataSource() const { return m_source; }
    db::DatasetTableModel *datasetModel() const { return m_model; }
    // The field shown in a column; nullptr outside the columns.
    db::Field *fieldAt(int column) const;

    // Shows these fields alone, in this order, with these titles and widths,
    // whichever order the dataset reads its fields in (a field the dataset
    // lacks is left out). Call again after every open of the dataset.
    void arrangeColumns(std::span<const GridColumnLayout> columns);

    // Column of the focused cell; -1 when there is none.
    int focusedColumn() const;
    void setFocusedColumn(int column);

signals:
    // A click on a column title.
    void titleClicked(int column);

private:
    void fitIndicator();
    void followCursor(int row);
    void moveCursor(const QModelIndex &current);

    QPointer<db::DataSource> m_source;
    db::DatasetTableModel *m_model = nullptr;
    bool m_following = false;
    int m_focusedColumn = -1;
};

} // namespace korva::framework
