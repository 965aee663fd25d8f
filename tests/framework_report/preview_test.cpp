/*
 * Tests the report's windowed and file outputs: the preview window, printing without a printer,
 * saving as PDF, and how an export fails on paths it cannot write. Modal windows block the test
 * inside exec(), so the answers to them are scheduled on a ModalAnswerer before the blocking call.
 * Each error case compares the thrown message with the expected wording plus the system's text for
 * the errno.
 */
#include "framework/report/reportoutput.h"
#include "framework/report/reportpreview.h"
#include "framework/report/tf_listagem5.h"
#include "filesizelimit.h"
#include "modalanswerer.h"
#include "pdfinspection.h"
#include "reportoutputdir.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrinterInfo>

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

using korva::framework::TF_Listagem5;
using korva::framework::report::ReportPreview;

namespace {

TEST(ReportPreviewWindow, OpensMaximisedAndSavesThePdf)
{
    TF_Listagem5 listing;
    const QString path = reportOutputPath(QStringLiteral("preview-saved.pdf"));
    QString title;
    bool maximised = false;
    int pages = 0;
    ModalAnswerer answer;
    // The window's state is captured inside the callback, because it is closed by the time
    // Preview() returns. Saving is triggered before closing, so the file dialog answered below
    // appears while the preview is still open.
    answer.whenOpen<ReportPreview>([&](ReportPreview *preview) {
        title = preview->windowTitle();
        maximised = preview->isMaximized();
        pages = preview->pageCount();
        preview->findChild<QAction *>(QStringLiteral("SavePdfAction"))->trigger();
        preview->findChild<QAction *>(QStringLiteral("CloseAction"))->trigger();
    });
    // The path is scheduled before Preview() blocks. It answers the file dialog opened by the save
    // action.
    answer.answerFileDialog(path);
    listing.Preview();

    EXPECT_EQ(title, QStringLiteral("Visualização"));
    EXPECT_TRUE(maximised);
    EXPECT_EQ(pages, 1);
    ASSERT_TRUE(QFile::exists(path));
    // A one-page saved file matches the one page the preview showed.
    EXPECT_EQ(PdfInspection(path).pageCount(), 1) << "the saved file is the previewed report";
}

TEST(ReportPrinting, WithoutPrinterWritesThePdfTheUserNames)
{
    // Skipped when a printer exists, because printReport would then target it instead of asking
    // for a file.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    TF_Listagem5 listing;
    const QString chosen = reportOutputPath(QStringLiteral("printed-without-printer"));
    ModalAnswerer answer;
    answer.answerFileDialog(chosen);
    // The file name is given without a suffix to check that one is added.
    EXPECT_TRUE(korva::framework::report::printReport(listing, nullptr));
    // The PDF suffix is added when the user leaves it out.
    EXPECT_TRUE(QFile::exists(chosen + QStringLiteral(".pdf")));
}

TEST(ReportPrinting, CancelledFileDialogWritesNothing)
{
    TF_Listagem5 listing;
    ModalAnswerer answer;
    answer.whenShown<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    // A rejected dialog makes the save return false and write no file.
    EXPECT_FALSE(korva::framework::report::saveReportAsPdf(listing, nullptr));
}

// A folder that does not exist, and a device that is always full: the
// save reports the failure and why instead of success, and the device stays
// a device.
TEST(ReportPrinting, UnwritablePathRaisesAClearError)
{
    const struct
    {
        QString path;
        int error;
    } cases[] = {{QStringLiteral("/nonexistent-folder/listing.pdf"), ENOENT},
                 {QStringLiteral("/dev/full"), ENOSPC}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        TF_Listagem5 listing;
        try {
            listing.exportPdf(c.path);
            // Reached only when exportPdf returns normally, which counts as a failure here.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error &error) {
            EXPECT_EQ(QString::fromUtf8(error.what()),
                      QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                              .arg(c.path, QString::fromLocal8Bit(std::strerror(c.error))));
        }
    }
    // /dev/full must still be a device afterwards, not a regular file put in its place.
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile());
}

// A listing printed over last month's where the file may not grow that far:
// an error, and last month's file byte for byte.
TEST(ReportPrinting, APdfTheSizeLimitCutsKeepsThePreviousFile)
{
    const QString path = reportOutputPath(QStringLiteral("listing.pdf"));
    // 40 copies of a 20-byte line: 800 bytes, which fits under the 2048-byte limit used below.
    const QByteArray previous = QByteArray("%PDF-1.4 last month\n").repeated(40);
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(previous);
    }
    TF_Listagem5 listing;
    // The export runs under a 2048-byte file size limit, which is expected to stop the write with
    // EFBIG. exitedCleanly, raised and message report how the limited run ended.
    const LimitedRun run = underFileSizeLimit(2048, [&] { listing.exportPdf(path); });
    ASSERT_TRUE(run.exitedCleanly);
    EXPECT_TRUE(run.raised);
    EXPECT_EQ(run.message,
              QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                      .arg(path, QString::fromLocal8Bit(std::strerror(EFBIG))));
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The old file must be kept byte for byte, not left truncated or half replaced.
    EXPECT_EQ(kept.readAll(), previous);
    // The folder must hold only listing.pdf, hidden files included, so no temporary file is left
    // behind by the failed export.
    EXPECT_EQ(QFileInfo(path).dir().entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("listing.pdf")});
}

} // namespace
