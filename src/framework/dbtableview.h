#pragma once

#include "framework/datasetview.h"

namespace korva::framework {

// The grid-library table view: its header shows which column the rows are
// sorted by, and in which direction. Enter keeps its grid meaning here.
class DbTableView : public DatasetView
{
    Q_OBJECT
public:
    enum class SortOrder { None, Ascending, Descending };

    explicit DbTableView(QWidget *parent = nullptr);

    SortOrder sortOrderOf(int column) const;
    void setSortedBy(int column, SortOrder order);

private:
    int m_sortColumn = -1;
    SortOrder m_sortOrder = SortOrder::None;
};

} // namespace korva::framework
