/*
 * Builds a listing from a list screen's grid at run time. The constructor reshapes the inherited
 * header and footer and adds an empty column-header band and detail band. CriaRelatorio then walks
 * the grid's columns in their on-screen order. For each one, addColumn places a bold title and a
 * data field next to the columns already placed. A column's left edge comes from the titles
 * already added, so columns must be added in order. A column that overflows the band first turns
 * the page to landscape, then is dropped if it still does not fit.
 */
#include "framework/report/tf_listagem5.h"

#include "db/dataset.h"
#include "db/datasettablemodel.h"
#include "framework/report/reportdatafield.h"
#include "framework/report/reportimage.h"
#include "framework/report/reportlabel.h"
#include "framework/report/reportline.h"
#include "framework/report/reportsystemdata.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableView>

#include <algorithm>

namespace korva::framework {

using report::ReportBand;

namespace {
// In band pixels: the first column starts 20 in, and each later one starts 10 right of the
// furthest title edge so far.
constexpr int firstColumnLeft = 20;
constexpr int columnGap = 10;

// Numbers to the right, text from the left whatever the grid: a text cut to
// its column keeps its start.
Qt::Alignment columnAlignment(db::FieldType type)
{
    switch (type) {
    case db::FieldType::Integer:
    case db::FieldType::Float:
        return Qt::AlignRight;
    case db::FieldType::String:
    case db::FieldType::DateTime:
    case db::FieldType::Blob:
        break;
    }
    return Qt::AlignLeft;
}

// Width of a grid column as the user sized it. A hidden section reports no
// width, so it is shown for a moment, with the header silent, to read it.
int columnWidth(QTableView &grid, int column)
{
    QHeaderView *header = grid.horizontalHeader();
    if (!header->isSectionHidden(column))
        return header->sectionSize(column);
    // The blocker keeps the show and hide of the section from emitting header signals, so views
    // and listeners see no change.
    const QSignalBlocker silent(header);
    header->showSection(column);
    const int width = header->sectionSize(column);
    header->hideSection(column);
    return width;
}
} // namespace

TF_Listagem5::TF_Listagem5(QObject *parent)
    : TF_Relatorio_Default5(parent)
{
    setObjectName(QStringLiteral("F_Listagem5"));

    // The header grows to 66 to hold the logo, now 61 tall, with the title below it from y 40 to
    // 63. The inherited rule under the header is switched off.
    PageHeaderBand1->setHeight(66);
    QRLabel1->setGeometry(QRect(0, 40, 0, 24));
    QRImage1->setGeometry(QRect(0, 0, 145, 61));
    QRShape2->setEnabled(false);

    // The footer's own rule is replaced by a 1-pixel rule at the very top of the band, spanning
    // its width.
    ShapeRodape->setEnabled(false);
    FooterTopLine = new report::ReportLine(PageFooterBand1);
    FooterTopLine->setObjectName(QStringLiteral("FooterTopLine"));
    FooterTopLine->setGeometry(QRect(0, 0, 0, 1));
    FooterTopLine->setAlignToBand(true);
    // The four footer texts move up to y 4 and keep their left and size. The first pair also moves
    // 5 right.
    for (report::ReportItem *text : {static_cast<report::ReportItem *>(QRLabel5),
                                     static_cast<report::ReportItem *>(QRSysData1),
                                     static_cast<report::ReportItem *>(QRLabel6),
                                     static_cast<report::ReportItem *>(QRSysData2)}) {
        QRect geometry = text->geometry();
        geometry.moveTop(4);
        text->setGeometry(geometry);
    }
    QRLabel5->moveBy(5);
    QRSysData1->moveBy(5);

    // A grey title strip 20 tall and a white detail band 17 tall, both empty until columns are
    // added.
    ColumnHeaderBand1 = new ReportBand(this, ReportBand::Kind::ColumnHeader, 20);
    ColumnHeaderBand1->setObjectName(QStringLiteral("ColumnHeaderBand1"));
    ColumnHeaderBand1->setBackground(QColor(0xC0, 0xC0, 0xC0));

    DetailBand1 = new ReportBand(this, ReportBand::Kind::Detail, 17);
    DetailBand1->setObjectName(QStringLiteral("DetailBand1"));
    DetailBand1->setBackground(Qt::white);
}

void TF_Listagem5::CriaRelatorio(GridKind kind, QTableView *grid, const db::DataSet *dataSet)
{
    // Set before the checks, so the data set is recorded even when the early return leaves the
    // report with no columns.
    setDataSet(dataSet);
    // The model must be a DatasetTableModel because addColumn casts to it without checking.
    if (!dataSet || !grid || !qobject_cast<db::DatasetTableModel *>(grid->model()))
        return;
    const QHeaderView *header = grid->horizontalHeader();
    // Walking visual positions and mapping them to logical indexes prints the columns in the order
    // the user arranged them. A column dragged to the front prints first.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        // Only banded views skip hidden columns; the other kinds print them at the width they had
        // before being hidden.
        if (kind == GridKind::BandedTableView && grid->isColumnHidden(column))
            continue;
        addColumn(*grid, column);
    }
}

void TF_Listagem5::addColumn(QTableView &grid, int column)
{
    const auto *model = static_cast<db::DatasetTableModel *>(grid.model());
    const db::Field *field = model->fieldAt(column);
    if (!field)
        return;
    // With height 0 the adjusted boxes come out as titles 16 tall from y 2 and values 15 tall from
    // y 1, inside bands of 20 and 17.
    const QRect box(nextColumnLeft(), 0, columnWidth(grid, column), 0);
    // Vertical centring is added to the horizontal alignment that the field type selects.
    const Qt::Alignment alignment = columnAlignment(field->DataType()) | Qt::AlignVCenter;

    auto *title = new report::ReportLabel(ColumnHeaderBand1,
                                          model->headerData(column, Qt::Horizontal).toString());
    title->setGeometry(box.adjusted(0, 2, 0, 18));
    title->setAlignment(alignment);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    auto *value = new report::ReportDataField(DetailBand1, field->FieldName());
    value->setGeometry(box.adjusted(0, 1, 0, 16));
    value->setAlignment(alignment);

    // Only a portrait page turns, so at most one turn happens. bandWidth is read again after it,
    // so a column that fits in landscape stays.
    if (value->rightEdge() > bandWidth() && page().orientation == QPageLayout::Portrait)
        turnToLandscape();
    if (value->rightEdge() > bandWidth()) {
        // Left out; the next column is tried at the same place.
        delete title;
        delete value;
    }
}

int TF_Listagem5::nextColumnLeft() const
{
    // Placement is read from the titles; each title shares its left edge and width with its value.
    const auto titles = ColumnHeaderBand1->items();
    if (titles.isEmpty())
        return firstColumnLeft;
    int right = 0;
    for (const report::ReportItem *item : titles)
        right = std::max(right, item->rightEdge());
    // For example, titles ending at 120 and 245 give the next column a left edge of 255.
    return right + columnGap;
}

void TF_Listagem5::turnToLandscape()
{
    // Only the orientation changes. The footer's four texts are moved 328 right by hand, while
    // band-aligned items such as the rules and the title follow the wider band on their own.
    page().orientation = QPageLayout::Landscape;
    QRLabel5->moveBy(landscapeFooterShift);
    QRSysData1->moveBy(landscapeFooterShift);
    QRLabel6->moveBy(landscapeFooterShift);
    QRSysData2->moveBy(landscapeFooterShift);
}

} // namespace korva::framework
