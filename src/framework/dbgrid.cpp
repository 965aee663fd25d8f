/*
 * Gives the classic grid its Enter step: selectNextColumn moves the focused column right, wrapping
 * round.
 */
#include "framework/dbgrid.h"

#include "db/datasettablemodel.h"

namespace korva::framework {

DbGrid::DbGrid(QWidget *parent)
    : DatasetView(parent)
{}

void DbGrid::selectNextColumn()
{
    const int columns = datasetModel() ? datasetModel()->columnCount() : 0;
    if (columns == 0)
        return;
    const int column = focusedColumn();
    // With 3 columns: 0 goes to 1, 1 to 2, 2 to 0; no focused column (-1) goes to 0.
    setFocusedColumn(column < 0 || column + 1 >= columns ? 0 : column + 1);
}

} // namespace korva::framework
