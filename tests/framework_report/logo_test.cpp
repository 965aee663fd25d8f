/*
 * Tests the company logo in TF_Listagem5's header against ModuleDatabaseTest's database: printed
 * when present, absent when the company has none, read only once per listing object, and skipped
 * without error when there is no database connection. printEmptyListing sets a caption and exports
 * with no grid, so the caption and the logo are the only content checked.
 */
#include "framework/report/reportimage.h"
#include "framework/report/reportlabel.h"
#include "framework/report/tf_listagem5.h"
#include "moduledatabasetest.h"
#include "pdfinspection.h"
#include "reportoutputdir.h"

using korva::framework::TF_Listagem5;

namespace {

using ListingLogo = ModuleDatabaseTest;

// Takes the listing by reference, so a test can export the same object twice and compare the two
// PDFs.
PdfInspection printEmptyListing(TF_Listagem5 &listing, const QString &name)
{
    listing.QRLabel1->setCaption(QStringLiteral("Listagem Teste"));
    const QString path = reportOutputPath(name + QStringLiteral(".pdf"));
    listing.exportPdf(path);
    return PdfInspection(path);
}

TEST_F(ListingLogo, CompanyLogoIsPrintedInTheHeader)
{
    TF_Listagem5 listing;
    const PdfInspection pdf = printEmptyListing(listing, "listing-logo");
    // The picture is loaded into the header image as well as drawn in the PDF.
    EXPECT_FALSE(listing.QRImage1->picture().isNull());
    EXPECT_GT(pdf.imageCount(), 0);
    pdf.renderPng(1);
}

TEST_F(ListingLogo, CompanyWithoutLogoPrintsWithoutPicture)
{
    // Clears the logo in the test database before the listing is built.
    m_host->execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET LOGOTIPO = NULL"));
    TF_Listagem5 listing;
    const PdfInspection pdf = printEmptyListing(listing, "listing-no-logo");
    EXPECT_EQ(pdf.imageCount(), 0);
    EXPECT_TRUE(pdf.contains(QStringLiteral("Listagem Teste")));
}

TEST_F(ListingLogo, LogoIsReadOncePerReport)
{
    TF_Listagem5 listing;
    printEmptyListing(listing, "listing-logo-first");
    // The logo is cleared between two exports of the same listing object. The second PDF is still
    // expected to carry a picture, showing the logo was kept from the first read.
    m_host->execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET LOGOTIPO = NULL"));
    const PdfInspection again = printEmptyListing(listing, "listing-logo-again");
    EXPECT_GT(again.imageCount(), 0);
}

// A plain TEST, without the database fixture, so no connection exists while the listing is built.
TEST(ListingLogoFailure, UnreachableDatabaseLeavesTheHeaderWithoutPicture)
{
    // No "Data_Base" connection at all: the logo query fails and is ignored.
    TF_Listagem5 listing;
    const PdfInspection pdf = printEmptyListing(listing, "listing-logo-failure");
    EXPECT_EQ(pdf.imageCount(), 0);
    EXPECT_TRUE(pdf.contains(QStringLiteral("Listagem Teste")));
}

} // namespace
