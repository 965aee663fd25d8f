#pragma once

#include "framework/report/tf_relatorio_default5.h"

class QTableView;

namespace korva::framework {

namespace report {
class ReportLine;
}

// The listing of a list screen, laid out at run time from its grid: one
// column per grid column, titled and sized as in the grid, filled from the
// grid's data set. Columns that do not fit turn the page to landscape once;
// those that still do not fit are left out.
class TF_Listagem5 : public TF_Relatorio_Default5
{
    Q_OBJECT
public:
    // The kinds of grid a list screen can have. Plain grids and table views
    // print their hidden columns too; banded views only the visible ones.
    // Text and date columns are right-aligned in the views, left-aligned in
    // a plain grid; numbers always right.
    enum class GridKind { PlainGrid, TableView, BandedTableView };

    // Shift of the footer's date and page texts when the page turns.
    static constexpr int landscapeFooterShift = 328;

    explicit TF_Listagem5(QObject *parent = nullptr);

    report::ReportLine *FooterTopLine;
    report::ReportBand *ColumnHeaderBand1;
    report::ReportBand *DetailBand1;

    // Builds the columns from a grid over a DatasetTableModel of `dataSet`.
    // Without a data set the report keeps no column.
    void CriaRelatorio(GridKind kind, QTableView *grid, const db::DataSet *dataSet);

private:
    void addColumn(QTableView &grid, int column);
    int nextColumnLeft() const;
    void turnToLandscape();
};

} // namespace korva::framework
