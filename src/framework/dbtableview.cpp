/*
 * Keeps the column the rows are sorted by and mirrors it in the header's sort indicator;
 * sortOrderOf answers None for every other column.
 */
#include "framework/dbtableview.h"

#include <QHeaderView>

namespace korva::framework {

DbTableView::DbTableView(QWidget *parent)
    : DatasetView(parent)
{}

DbTableView::SortOrder DbTableView::sortOrderOf(int column) const
{
    return column == m_sortColumn ? m_sortOrder : SortOrder::None;
}

void DbTableView::setSortedBy(int column, SortOrder order)
{
    // None clears the sort whatever column is given, hiding the indicator; a negative column with
    // a real order clears it too.
    m_sortColumn = order == SortOrder::None ? -1 : column;
    m_sortOrder = m_sortColumn < 0 ? SortOrder::None : order;
    QHeaderView *header = horizontalHeader();
    header->setSortIndicatorShown(m_sortColumn >= 0);
    if (m_sortColumn >= 0)
        header->setSortIndicator(column,
                                 order == SortOrder::Ascending ? Qt::AscendingOrder
                                                               : Qt::DescendingOrder);
}

} // namespace korva::framework
