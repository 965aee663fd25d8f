#include "framework/tf_entrygrid5.h"

#include "db/datasource.h"
#include "framework/core/formtranslation.h"
#include "framework/dbgrid.h"
#include "framework/dbtableview.h"
#include "framework/report/reportlabel.h"
#include "framework/report/tf_listagem5.h"

#include <QApplication>

#include <memory>

namespace korva::framework {

void TF_EntryGrid5::B_PrintClick()
{
    using Kind = TF_Listagem5::GridKind;
    DatasetView *grid = nullptr;
    Kind kind = Kind::PlainGrid;
    if (Grid) {
        grid = Grid;
    } else if (cxGridTV) {
        grid = cxGridTV;
        kind = Kind::TableView;
    } else if (cxGridBandTV) {
        grid = cxGridBandTV;
        kind = Kind::BandedTableView;
    } else {
        return;
    }

    // Owned by the application like every report, and freed on every way
    // out, also when building or previewing fails.
    const auto F_Listagem5 = std::make_unique<TF_Listagem5>(qApp);
    db::DataSource *source = grid->dataSource();
    F_Listagem5->CriaRelatorio(kind, grid, source ? source->dataSet() : nullptr);
    // One space between the word and the caption, whichever language's word.
    F_Listagem5->QRLabel1->setCaption(siLang_F_EntryGrid5->text(QStringLiteral("IDS_0")).trimmed()
                                      + QLatin1Char(' ') + windowTitle());
    F_Listagem5->Preview(this);
}

} // namespace korva::framework
