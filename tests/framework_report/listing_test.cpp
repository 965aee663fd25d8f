/*
 * Tests how TF_Listagem5 lays out a list screen's grid on a PDF page, checked through the words
 * that PdfInspection reads back from the exported file. The ListingTest fixture builds a MemTable,
 * a DataSource over it, a DatasetTableModel and a QTableView. define() must run before addRow(),
 * and print() runs last. Each print() makes a new listing, calls CriaRelatorio with the grid and,
 * optionally, the data set, then exports into the test's own output folder. Horizontal checks use
 * pageX(), which turns band pixels into page points (the 10 mm margin plus 0.75 point per pixel),
 * with a tolerance of a point or two.
 */
#include "db/datasettablemodel.h"
#include "db/datasource.h"
#include "db/memtable.h"
#include "framework/report/reportimage.h"
#include "framework/report/reportlabel.h"
#include "framework/report/reportsystemdata.h"
#include "framework/report/tf_listagem5.h"
#include "pdfinspection.h"
#include "reportoutputdir.h"

#include <QDate>
#include <QTableView>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using korva::db::FieldType;
using korva::framework::TF_Listagem5;
using GridKind = TF_Listagem5::GridKind;

namespace {

// One grid column: the field's name (its display label becomes name + "Title"), its field type,
// the width in pixels given to the view, and whether the view hides it.
struct Column
{
    QString name;
    FieldType type;
    int width;
    bool hidden = false;
};

// Page margin in points: 10 mm at 72 points per 25.4 mm, about 28.35 points. The 10 * 72 product
// is an int, but dividing by 25.4 makes the result a double.
constexpr double marginPoints = 10 * 72 / 25.4;

// The word printed right of "Página:" on the same line.
QString pageNumberPrinted(const PdfInspection &pdf, int page)
{
    // Returns an empty string when the label is not on that page, so comparing it with a number
    // fails instead of crashing.
    const auto *label = pdf.find(QStringLiteral("Página:"), page);
    if (!label)
        return {};
    // A word counts as the page number when it lies right of the label and its top is within 2
    // points of the label's top. The first such word in reading order wins.
    for (const auto &word : pdf.words()) {
        if (word.page == page && word.xMin > label->xMax && qAbs(word.yMin - label->yMin) < 2)
            return word.text;
    }
    return {};
}

double pageX(int bandPixels)
{
    // Example: pageX(20) = 28.35 + 20 * 0.75 = 43.35 points from the page's left edge.
    return marginPoints + bandPixels * pointsPerBandPixel;
}

// A list screen's grid in miniature: an in-memory data set, its grid model
// and a table view whose columns the test sizes and hides.
class ListingTest : public ::testing::Test
{
protected:
    // Fields are declared before Open(), and display labels are set only after it, on the opened
    // fields. The model and the widths come last: the view has a header section to size or hide
    // only once the model with its columns is set.
    void define(const std::vector<Column> &columns)
    {
        for (const Column &column : columns)
            table.addFieldDef(column.name, column.type, 60);
        table.Open();
        for (const Column &column : columns)
            table.FieldByName(column.name).setDisplayLabel(column.name + QStringLiteral("Title"));
        model = std::make_unique<korva::db::DatasetTableModel>(&source);
        grid.setModel(model.get());
        // Column i of the view is field i of the table, so the order of `columns` is the order of
        // the printed columns.
        for (int i = 0; i < int(columns.size()); ++i) {
            grid.setColumnWidth(i, columns[std::size_t(i)].width);
            grid.setColumnHidden(i, columns[std::size_t(i)].hidden);
        }
    }

    void addRow(const QVariantList &values)
    {
        // Values are set by position: values[i] goes to field i. A list shorter than the field
        // list leaves the remaining fields unset.
        table.Append();
        for (int i = 0; i < values.size(); ++i)
            table.Fields(i).setValue(values[i]);
        table.Post();
    }

    // withDataSet false passes a null data set, which the GridWithoutDataSet test relies on to
    // print only the header and footer.
    PdfInspection print(GridKind kind, const QString &name, bool withDataSet = true)
    {
        TF_Listagem5 listing;
        listing.QRLabel1->setCaption(QStringLiteral("Listagem Regra CT-e"));
        listing.CriaRelatorio(kind, &grid, withDataSet ? &table : nullptr);
        // reportOutputPath removes any file left at that path, so a PDF from an earlier run cannot
        // make a failed export look successful.
        const QString path = reportOutputPath(name + QStringLiteral(".pdf"));
        listing.exportPdf(path);
        return PdfInspection(path);
    }

    // Same day/month/year form that the footer's date is expected to take. The tests look it up as
    // one word.
    static QString today() { return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")); }

    // Declaration order matters. source takes &table when constructed, so table must come first.
    // grid is destroyed before the model it shows, and the model before source and table.
    korva::db::MemTable table;
    korva::db::DataSource source{&table};
    std::unique_ptr<korva::db::DatasetTableModel> model;
    QTableView grid;
};

// 718 pixels is the widest grid the portrait band holds: 20 pixels of lead, then each column, with
// 10 pixels between columns.
TEST_F(ListingTest, ColumnsThatFitStayPortraitWithHeaderRowsAndFooter)
{
    // 20 + 200 + 10 + 200 + 10 + 278 = 718: the last pixel of the band.
    define({{"CODIGO", FieldType::Integer, 200},
            {"NOME", FieldType::String, 200},
            {"VALOR", FieldType::Float, 278}});
    addRow({1, "Transporte", 10.5});
    addRow({2, "Frete", 20.0});

    // One page, portrait, with every title and value, the report caption, the issue label with
    // today's date, and page number 1.
    const PdfInspection pdf = print(GridKind::TableView, "listing-portrait");
    ASSERT_EQ(pdf.pageCount(), 1);
    EXPECT_FALSE(pdf.isLandscape(1));
    for (const char *text : {"CODIGOTitle", "NOMETitle", "VALORTitle", "Transporte", "Frete"})
        EXPECT_NE(pdf.find(QString::fromLatin1(text)), nullptr) << text;
    EXPECT_TRUE(pdf.contains(QStringLiteral("Listagem Regra CT-e")));
    EXPECT_NE(pdf.find(QStringLiteral("Emissão:")), nullptr);
    EXPECT_NE(pdf.find(today()), nullptr);
    EXPECT_EQ(pageNumberPrinted(pdf, 1), QStringLiteral("1"));

    // The first column starts 20 pixels into the band.
    const auto *first = pdf.find(QStringLiteral("CODIGOTitle"));
    ASSERT_NE(first, nullptr);
    // An integer column's title is right-aligned too, so its right edge sits at the column's end:
    // pageX(220) = 28.35 + 165 = 193.35 points.
    EXPECT_NEAR(first->xMax, pageX(20 + 200), 2.0); // numbers are right-aligned
    // Page 1 of the report, rendered for a person to look at.
    pdf.renderPng(1);
}

TEST_F(ListingTest, OneColumnTooManyTurnsLandscapeAndShiftsTheFooterTexts)
{
    // The grid is 719 pixels wide, one pixel more than the portrait band, and the test expects the
    // listing to turn landscape.
    define({{"CODIGO", FieldType::Integer, 200},
            {"NOME", FieldType::String, 200},
            {"VALOR", FieldType::Float, 279}}); // one pixel past the band
    addRow({1, "Transporte", 10.5});
    const PdfInspection landscape = print(GridKind::TableView, "listing-landscape");
    ASSERT_EQ(landscape.pageCount(), 1);
    EXPECT_TRUE(landscape.isLandscape(1));
    EXPECT_NE(landscape.find(QStringLiteral("VALORTitle")), nullptr);

    // The same grid without its last column, as a banded view skips it.
    grid.setColumnHidden(2, true);
    const PdfInspection portrait = print(GridKind::BandedTableView, "listing-footer-portrait");
    ASSERT_FALSE(portrait.isLandscape(1));

    for (const QString &text : {QStringLiteral("Emissão:"), today(), QStringLiteral("Página:")}) {
        const auto *before = portrait.find(text);
        const auto *after = landscape.find(text);
        ASSERT_NE(before, nullptr) << text.toStdString();
        ASSERT_NE(after, nullptr) << text.toStdString();
        // Each footer text moves right by the listing's landscape shift, converted from band
        // pixels to points, within 1 point.
        EXPECT_NEAR(after->xMin - before->xMin,
                    TF_Listagem5::landscapeFooterShift * pointsPerBandPixel,
                    1.0)
                << text.toStdString();
    }
    // The title stays against the right edge of the wider band.
    const auto *title = landscape.find(QStringLiteral("CT-e"));
    ASSERT_NE(title, nullptr);
    // The caption is searched by its last word, since find() matches one word. Its right edge
    // should lie within 3 points of the right margin of the landscape page.
    EXPECT_NEAR(title->xMax, landscape.pageSize(1).width() - marginPoints, 3.0);
}

TEST_F(ListingTest, ColumnThatNeverFitsIsLeftOutAndALaterNarrowerOneTakesItsPlace)
{
    // Placement trace: A at 20, B at 330, next start 640. WIDE would end at 1140, past 1047, so it
    // is skipped. NARROW takes 640 to 840, moving the next start to 850. LAST would end at 1150,
    // so it is skipped too.
    define({{"A", FieldType::String, 300},
            {"B", FieldType::String, 300},
            {"WIDE", FieldType::String, 500},   // 640 + 500 > 1047 even in landscape
            {"NARROW", FieldType::String, 200}, // fits at 640
            {"LAST", FieldType::String, 300}}); // 850 + 300 does not
    addRow({"a", "b", "wide", "narrow", "last"});

    // A skipped column loses both its title and its values. The narrower column after it is still
    // printed, at the place WIDE would have had.
    const PdfInspection pdf = print(GridKind::PlainGrid, "listing-left-out");
    EXPECT_TRUE(pdf.isLandscape(1));
    EXPECT_EQ(pdf.find(QStringLiteral("WIDETitle")), nullptr);
    EXPECT_EQ(pdf.find(QStringLiteral("wide")), nullptr);
    EXPECT_EQ(pdf.find(QStringLiteral("LASTTitle")), nullptr);
    const auto *narrow = pdf.find(QStringLiteral("NARROWTitle"));
    ASSERT_NE(narrow, nullptr);
    // A string title is left-aligned, so its left edge sits at the column's start, pageX(640) =
    // 28.35 + 480 = 508.35 points.
    EXPECT_NEAR(narrow->xMin, pageX(20 + 300 + 10 + 300 + 10), 2.0); // left-aligned text
    EXPECT_NE(pdf.find(QStringLiteral("narrow")), nullptr);
}

struct HiddenCase
{
    GridKind kind;
    bool hiddenPrinted;
};

// Names the case in test listings instead of its bytes.
void PrintTo(const HiddenCase &c, std::ostream *out)
{
    *out << "grid kind " << int(c.kind);
}

// Parameterised form of the fixture: each HiddenCase gives the grid kind and whether the hidden
// column should appear.
class HiddenColumns : public ListingTest, public ::testing::WithParamInterface<HiddenCase>
{};

TEST_P(HiddenColumns, ArePrintedByPlainGridsAndTableViewsOnly)
{
    define({{"SHOWN", FieldType::String, 150},
            {"SECRET", FieldType::String, 120, true},
            {"AFTER", FieldType::String, 150}});
    addRow({"shownvalue", "hiddenvalue", "aftervalue"});

    // The file name carries the kind's number, so the three cases of one run write three separate
    // PDFs.
    const PdfInspection pdf = print(GetParam().kind,
                                    QStringLiteral("listing-hidden-%1").arg(int(GetParam().kind)));
    EXPECT_EQ(pdf.find(QStringLiteral("SECRETTitle")) != nullptr, GetParam().hiddenPrinted);
    EXPECT_EQ(pdf.find(QStringLiteral("hiddenvalue")) != nullptr, GetParam().hiddenPrinted);
    // The hidden column keeps the width the grid gave it.
    const auto *after = pdf.find(QStringLiteral("AFTERTitle"));
    ASSERT_NE(after, nullptr);
    // When the hidden column is printed, AFTER starts past its full 120 pixels plus a 10-pixel gap
    // (20 + 150 + 10 + 120 + 10 = 310). Otherwise it starts right after SHOWN, at 180.
    const int afterLeft = GetParam().hiddenPrinted ? 20 + 150 + 10 + 120 + 10 : 20 + 150 + 10;
    EXPECT_NEAR(after->xMin, pageX(afterLeft), 2.0);
}

QString kindName(GridKind kind)
{
    // Only BandedTableView breaks out of the switch. It, and any value outside the three listed,
    // falls through to the return below.
    switch (kind) {
    case GridKind::PlainGrid:
        return QStringLiteral("PlainGrid");
    case GridKind::TableView:
        return QStringLiteral("TableView");
    case GridKind::BandedTableView:
        break;
    }
    return QStringLiteral("BandedTableView");
}

INSTANTIATE_TEST_SUITE_P(GridKinds,
                         HiddenColumns,
                         ::testing::Values(HiddenCase{GridKind::PlainGrid, true},
                                           HiddenCase{GridKind::TableView, true},
                                           HiddenCase{GridKind::BandedTableView, false}),
                         [](const auto &testInfo) {
                             // gtest only accepts letters, digits and underscores in parameter
                             // names, and each kind name is one such word.
                             return kindName(testInfo.param.kind).toStdString();
                         });

struct AlignmentCase
{
    GridKind kind;
    FieldType type;
    QVariant value;
    QString printed;
    bool right;
};

void PrintTo(const AlignmentCase &c, std::ostream *out)
{
    *out << "grid kind " << int(c.kind) << ", " << c.printed.toStdString();
}

class ColumnAlignment : public ListingTest, public ::testing::WithParamInterface<AlignmentCase>
{};

TEST_P(ColumnAlignment, FollowsTheFieldTypeAndTheGridKind)
{
    const AlignmentCase &c = GetParam();
    // One 300-pixel column, so a right-aligned value ends at pageX(320) and a left-aligned one
    // starts at pageX(20).
    define({{"VALUE", c.type, 300}});
    addRow({c.value});
    const PdfInspection pdf = print(c.kind, QStringLiteral("listing-alignment"));
    const auto *word = pdf.find(c.printed);
    ASSERT_NE(word, nullptr) << c.printed.toStdString();
    if (c.right)
        EXPECT_NEAR(word->xMax, pageX(320), 2.0);
    else
        EXPECT_NEAR(word->xMin, pageX(20), 2.0);
}

// A date at midnight, so a DateTime value with no time part is expected to print as the date
// alone, day first.
const QDateTime sampleDate(QDate(2024, 3, 5), QTime(0, 0));

INSTANTIATE_TEST_SUITE_P(
        Kinds,
        ColumnAlignment,
        ::testing::Values(
                AlignmentCase{GridKind::PlainGrid, FieldType::String, "texto", "texto", false},
                AlignmentCase{GridKind::TableView, FieldType::String, "texto", "texto", false},
                AlignmentCase{GridKind::BandedTableView, FieldType::String, "texto", "texto", false},
                AlignmentCase{GridKind::TableView, FieldType::Integer, 42, "42", true},
                AlignmentCase{GridKind::PlainGrid, FieldType::Integer, 42, "42", true},
                AlignmentCase{GridKind::PlainGrid,
                              FieldType::DateTime,
                              sampleDate,
                              "05/03/2024",
                              false},
                AlignmentCase{GridKind::TableView,
                              FieldType::DateTime,
                              sampleDate,
                              "05/03/2024",
                              false}),
        [](const auto &testInfo) {
            // The '-' is stripped from the type name because gtest parameter names may hold only
            // letters, digits and underscores. The index makes each name unique regardless of how
            // kind and type repeat.
            return (kindName(testInfo.param.kind)
                    + korva::db::fieldTypeName(testInfo.param.type).remove(QLatin1Char('-'))
                    + QString::number(testInfo.index))
                    .toStdString();
        });

// A text wider than its column keeps its start and ends in an ellipsis.
TEST_F(ListingTest, ATextWiderThanItsColumnIsCutAtItsEnd)
{
    // 90 pixels is far too narrow for the 51-character text, so the cell has to cut it.
    define({{"VALUE", FieldType::String, 90}});
    addRow({QStringLiteral("FALHA: CODIGO DE SITUACAO NAO CADASTRADO NA TABELA")});
    const PdfInspection pdf = print(GridKind::TableView, QStringLiteral("listing-cut"));
    const auto *start = pdf.find(QStringLiteral("FALHA:"));
    ASSERT_NE(start, nullptr);
    EXPECT_NEAR(start->xMin, pageX(20), 2.0);
    // Cut within its second word, which the ellipsis closes.
    EXPECT_EQ(pdf.find(QStringLiteral("CODIGO")), nullptr);
    EXPECT_EQ(pdf.find(QStringLiteral("TABELA")), nullptr);
}

// Whatever face stands for the footer's font, each footer text lies whole
// inside its own box and the boxes follow one another without overlapping.
TEST_F(ListingTest, FooterTextsStayWholeInTheirBoxesInAnyFace)
{
    define({{"NOME", FieldType::String, 200}});
    addRow({QStringLiteral("Transporte")});
    // The same footer is printed in three faces of different widths. SCOPED_TRACE names the face
    // in any failure inside the loop.
    for (const char *family : {"Arial", "DejaVu Sans", "DejaVu Sans Mono"}) {
        SCOPED_TRACE(family);
        TF_Listagem5 listing;
        QFont wide{QString::fromLatin1(family)};
        wide.setPointSize(12);
        wide.setBold(true);
        // The four footer items in their order on the line: issue label, date, page label, page
        // number.
        const QList<korva::framework::report::ReportText *> footer{listing.QRLabel5,
                                                                   listing.QRSysData1,
                                                                   listing.QRLabel6,
                                                                   listing.QRSysData2};
        for (auto *item : footer)
            item->setFont(wide);
        // The fonts are set before CriaRelatorio, so the footer boxes are laid out for the
        // 12-point bold face.
        listing.CriaRelatorio(GridKind::PlainGrid, &grid, &table);
        const QString path = reportOutputPath(
                QStringLiteral("listing-footer-%1.pdf").arg(QLatin1String(family)));
        listing.exportPdf(path);
        const PdfInspection pdf(path);

        const std::pair<korva::framework::report::ReportText *, QString> printed[]
                = {{listing.QRLabel5, QStringLiteral("Emissão:")},
                   {listing.QRSysData1, today()},
                   {listing.QRLabel6, QStringLiteral("Página:")}};
        for (const auto &[item, text] : printed) {
            const auto *word = pdf.find(text);
            ASSERT_NE(word, nullptr) << text.toStdString();
            // left() and rightEdge() are band pixels, turned into page points by pageX(). The
            // half-point slack absorbs rounding between the layout and pdftotext's boxes.
            EXPECT_GE(word->xMin, pageX(item->left()) - 0.5) << text.toStdString();
            EXPECT_LE(word->xMax, pageX(item->rightEdge()) + 0.5) << text.toStdString();
        }
        for (qsizetype i = 1; i < footer.size(); ++i)
            EXPECT_GT(footer.at(i)->left(), footer.at(i - 1)->rightEdge() - 1) << i;
        // The page number item has no fixed text to look up, so it is checked through what is
        // printed after the page label.
        EXPECT_EQ(pageNumberPrinted(pdf, 1), QStringLiteral("1"));
    }
}

TEST_F(ListingTest, EmptyDataSetPrintsOnePageWithHeaderTitlesAndFooter)
{
    // No rows are added, yet the titles, the caption and the footer must still fill one page.
    define({{"CODIGO", FieldType::Integer, 100}, {"NOME", FieldType::String, 200}});
    const PdfInspection pdf = print(GridKind::TableView, "listing-empty");
    ASSERT_EQ(pdf.pageCount(), 1);
    EXPECT_TRUE(pdf.contains(QStringLiteral("Listagem Regra CT-e")));
    EXPECT_NE(pdf.find(QStringLiteral("CODIGOTitle")), nullptr);
    EXPECT_NE(pdf.find(QStringLiteral("NOMETitle")), nullptr);
    EXPECT_NE(pdf.find(QStringLiteral("Emissão:")), nullptr);
    EXPECT_EQ(pageNumberPrinted(pdf, 1), QStringLiteral("1"));
}

TEST_F(ListingTest, GridWithoutDataSetPrintsHeaderAndFooterOnly)
{
    define({{"CODIGO", FieldType::Integer, 100}});
    addRow({7});
    // The grid has a row, but without a data set nothing of the grid is printed, not even its
    // column titles.
    const PdfInspection pdf = print(GridKind::PlainGrid, "listing-no-dataset", false);
    ASSERT_EQ(pdf.pageCount(), 1);
    EXPECT_EQ(pdf.find(QStringLiteral("CODIGOTitle")), nullptr);
    EXPECT_TRUE(pdf.contains(QStringLiteral("Listagem Regra CT-e")));
    EXPECT_NE(pdf.find(QStringLiteral("Emissão:")), nullptr);
}

TEST_F(ListingTest, RowsFlowOverPagesWithHeaderAndPageNumberOnEach)
{
    define({{"NOME", FieldType::String, 200}});
    // 120 rows, enough to overflow one page, each with a distinct text so that every one can be
    // found afterwards.
    for (int i = 1; i <= 120; ++i)
        addRow({QStringLiteral("linha%1").arg(i)});
    const PdfInspection pdf = print(GridKind::PlainGrid, "listing-pages");
    ASSERT_GE(pdf.pageCount(), 2);
    for (int page = 1; page <= pdf.pageCount(); ++page) {
        EXPECT_NE(pdf.find(QStringLiteral("NOMETitle"), page), nullptr) << page;
        EXPECT_NE(pdf.find(QStringLiteral("Emissão:"), page), nullptr) << page;
        // The footer's page number must match the physical page index on every page, not only the
        // first.
        EXPECT_EQ(pageNumberPrinted(pdf, page), QString::number(page));
    }
    // find() with no page searches the whole document, so this checks that no row is lost across
    // page breaks.
    for (int i = 1; i <= 120; ++i)
        EXPECT_NE(pdf.find(QStringLiteral("linha%1").arg(i)), nullptr) << i;
}

} // namespace
