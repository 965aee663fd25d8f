/*
 * Builds the standard report frame that other reports extend. The page header holds a logo, a
 * right-aligned title and a rule; the page footer holds a rule, the issue date and the page
 * number. Before printing, the logo is loaded once and the footer boxes are widened to fit their
 * text in the current font. The page-header hook also loads the logo, so it is present whichever
 * hook runs first. Preview shows the report in the preview dialog and returns when the dialog
 * closes.
 */
#include "framework/report/tf_relatorio_default5.h"

#include "framework/report/reportimage.h"
#include "framework/report/reportlabel.h"
#include "framework/report/reportline.h"
#include "framework/report/reportpreview.h"
#include "framework/report/reportsystemdata.h"
#include "framework/report/textwidth.h"
#include "routines/rotinas.h"

#include <QDate>

#include <algorithm>
#include <utility>

namespace korva::framework {

using report::ReportBand;

namespace {
// Copies the base font at the given point size. Bold is always set explicitly, so a bold base
// comes out regular unless bold is asked for.
QFont pointFont(const QFont &base, double points, bool bold = false)
{
    QFont font(base);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Creates an item with its band as QObject parent, then names and places it. Any extra arguments
// go to the item's constructor after the band.
template<typename Item, typename... Args>
Item *makeItem(const char *name, ReportBand *band, const QRect &geometry, Args &&...args)
{
    auto *item = new Item(band, std::forward<Args>(args)...);
    item->setObjectName(QLatin1String(name));
    item->setGeometry(geometry);
    return item;
}
} // namespace

TF_Relatorio_Default5::TF_Relatorio_Default5(QObject *parent)
    : report::Report(parent)
{
    setObjectName(QStringLiteral("F_Relatorio_Default5"));
    setDocumentName(QStringLiteral("Visualização"));

    // Header 56 tall: the logo, 145 by 47, at the left, then the title across the band from y 12,
    // right-aligned to the band's right end, then a 2-pixel rule at y 51.
    PageHeaderBand1 = new ReportBand(this, ReportBand::Kind::PageHeader, 56);
    PageHeaderBand1->setObjectName(QStringLiteral("PageHeaderBand1"));
    QRImage1 = makeItem<report::ReportImage>("QRImage1", PageHeaderBand1, QRect(0, 0, 145, 47));
    QRLabel1 = makeItem<report::ReportLabel>("QRLabel1",
                                             PageHeaderBand1,
                                             QRect(0, 12, 0, 26),
                                             QStringLiteral("Título do Relatório"));
    QRLabel1->setAlignToBand(true);
    QRLabel1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QRLabel1->setFont(pointFont(baseFont(), 14));
    QRShape2 = makeItem<report::ReportLine>("QRShape2", PageHeaderBand1, QRect(0, 51, 0, 2));
    QRShape2->setAlignToBand(true);

    PageFooterBand1 = new ReportBand(this, ReportBand::Kind::PageFooter, 33);
    PageFooterBand1->setObjectName(QStringLiteral("PageFooterBand1"));
    // Must come before the footer items are made, because each item copies its band's font when it
    // is constructed.
    PageFooterBand1->setFont(pointFont(baseFont(), 10));
    ShapeRodape = makeItem<report::ReportLine>("ShapeRodape", PageFooterBand1, QRect(0, 2, 0, 2));
    ShapeRodape->setAlignToBand(true);
    // The caption and value pairs sit side by side from x 470. Their widths suit the design face
    // and are widened later by fitFooterTexts when needed.
    QRLabel5 = makeItem<report::ReportLabel>("QRLabel5",
                                             PageFooterBand1,
                                             QRect(470, 9, 56, 17),
                                             QStringLiteral("Emissão:"));
    QRSysData1 = makeItem<report::ReportSystemData>("QRSysData1",
                                                    PageFooterBand1,
                                                    QRect(527, 9, 76, 17),
                                                    report::ReportSystemData::Kind::Date);
    QRLabel6 = makeItem<report::ReportLabel>("QRLabel6",
                                             PageFooterBand1,
                                             QRect(618, 9, 50, 17),
                                             QStringLiteral("Página:"));
    QRSysData2 = makeItem<report::ReportSystemData>("QRSysData2",
                                                    PageFooterBand1,
                                                    QRect(670, 9, 48, 17),
                                                    report::ReportSystemData::Kind::PageNumber);
}

void TF_Relatorio_Default5::CarregaLogotipo()
{
    // Nothing to do when the image is disabled or the logo has already been attempted, so the logo
    // is fetched at most once per report object.
    if (!QRImage1->isEnabled() || m_logoLoaded)
        return;
    // Marked before the fetch, so a failing fetch is not retried on every page.
    m_logoLoaded = true;
    try {
        QRImage1->setPicture(routines::LogotipoEmpresa());
    } catch (...) {
        // A report never fails for its logo.
        QRImage1->setPicture(QImage());
    }
}

void TF_Relatorio_Default5::beforePrint()
{
    // Both steps run before any band prints: the logo first, then the footer widths.
    CarregaLogotipo();
    fitFooterTexts();
}

// The footer's boxes keep their places while their texts fit; a face wider
// than the one they were drawn for widens a box, and the boxes right of it
// move along, so no text is cut and none runs into the next.
void TF_Relatorio_Default5::fitFooterTexts()
{
    // Each item is paired with the widest text it will show: the captions, today's date in the
    // date item's format, and four digits for the page number.
    const std::pair<report::ReportText *, QString> texts[] = {
            {QRLabel5, QRLabel5->caption()},
            {QRSysData1, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))},
            {QRLabel6, QRLabel6->caption()},
            {QRSysData2, QStringLiteral("9999")}, // room for four digits
    };
    constexpr int padding = 4;
    int firstFree = 0;
    for (const auto &[item, text] : texts) {
        QRect box = item->geometry();
        box.moveLeft(std::max(box.left(), firstFree));
        // The width becomes the measured text plus 4, but never less than the designed width.
        box.setWidth(std::max(box.width(), report::textWidth(item->font(), text) + padding));
        item->setGeometry(box);
        // Boxes keep a 1-pixel gap. For example, if "Emissão:" measures 60 at x 470, its width
        // becomes 64, so firstFree is 535 and the date box moves from 527 to 535.
        firstFree = box.left() + box.width() + 1;
    }
}

void TF_Relatorio_Default5::beforeBandPrint(ReportBand &band)
{
    // Called for each band; only the page header needs the logo, and later calls return early.
    if (&band == PageHeaderBand1)
        CarregaLogotipo();
}

void TF_Relatorio_Default5::Preview(QWidget *parent)
{
    // The dialog holds a reference to this report, which therefore outlives it. Render errors
    // raised by run pass on to the caller.
    report::ReportPreview preview(*this, parent);
    preview.run();
}

} // namespace korva::framework
