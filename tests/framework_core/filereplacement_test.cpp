/*
 * Tests FileReplacement, which writes a file in place of an older one: write takes the bytes, and
 * writeThrough hands a writer a partial path to fill. Three failures are forced: a file-size limit
 * expecting EFBIG, a 64 KiB tmpfs that runs out of space, and a writer that throws. Each must
 * leave the previous file byte for byte, with no other file in the folder. A whole write must
 * replace the contents and keep the permissions.
 */
#include "filesizelimit.h"
#include "framework/core/filereplacement.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

using korva::framework::FileWriteError;
namespace FileReplacement = korva::framework::FileReplacement;

namespace {

// 19 bytes repeated 200 times gives 3800 bytes, below the 8 KiB limit used here; the CRLF endings
// make any newline translation show in the byte comparison.
const QByteArray kPrevious = QByteArray("previous contents\r\n").repeated(200);

// A missing or unreadable file reads as empty, which never equals kPrevious.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT here ends only this helper, and the calling test goes on.
void place(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Last month's file, there before the write.
QString previousFile(const QTemporaryDir &folder, const QString &name)
{
    const QString path = folder.filePath(name);
    place(path, kPrevious);
    return path;
}

QString failureFor(const QString &path, int error)
{
    // The expected text carries the C library's description of the errno, so it matches the
    // message on any locale the test runs in.
    return QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
            .arg(path, QString::fromLocal8Bit(std::strerror(error)));
}

// The folder holds exactly these names: nothing half-written stays beside them.
void expectOnly(const QString &folder, const QStringList &names)
{
    // Hidden is included so a dot-named partial file would also be seen.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), names);
}

// A small tmpfs, unmounted when done; mounting needs a privilege CI has
// (root) and a developer's shell may lack.
class SmallFilesystem
{
public:
    explicit SmallFilesystem(const QString &folder)
        : m_folder(QFile::encodeName(folder))
    {
        // errno is read right after mount and only means something when mount failed.
        m_mounted = ::mount("korva-test", m_folder.constData(), "tmpfs", 0, "size=64k") == 0;
        m_error = errno;
    }
    ~SmallFilesystem()
    {
        // MNT_DETACH lets the unmount go through even while the folder is still in use.
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    QString error() const { return QString::fromLocal8Bit(std::strerror(m_error)); }

private:
    QByteArray m_folder;
    bool m_mounted = false;
    int m_error = 0;
};

TEST(FileReplacement, AWriteTheSizeLimitCutsKeepsThePreviousFileByteForByte)
{
    struct Case
    {
        const char *name;
        bool previous;
        qsizetype size;
    };
    // 8 * 1024 + 1 is 8193 bytes, one past the 8192-byte limit; 64 KiB is far past it.
    const Case cases[] = {
            {"over an older file", true, 64 * 1024},
            {"a new file", false, 64 * 1024},
            {"just past the limit", true, 8 * 1024 + 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("report.csv"));
        if (c.previous)
            place(path, kPrevious);
        const LimitedRun run = underFileSizeLimit(8 * 1024, [&] {
            FileReplacement::write(path, QByteArray(c.size, 'x'));
        });
        ASSERT_TRUE(run.exitedCleanly);
        EXPECT_TRUE(run.raised);
        EXPECT_EQ(run.message, failureFor(path, EFBIG));
        if (c.previous) {
            EXPECT_EQ(contentsOf(path), kPrevious);
            expectOnly(folder.path(), {QStringLiteral("report.csv")});
        } else {
            expectOnly(folder.path(), {});
        }
    }
}

TEST(FileReplacement, AFullFilesystemKeepsThePreviousFileByteForByte)
{
    QTemporaryDir folder;
    // 256 KiB cannot fit in the 64 KiB tmpfs, so the write must fail with ENOSPC while the
    // 3800-byte previous file stays.
    SmallFilesystem filesystem(folder.path());
    if (!filesystem.mounted())
        GTEST_SKIP() << "no tmpfs could be mounted here: " << filesystem.error().toStdString();
    const QString path = previousFile(folder, QStringLiteral("listing.pdf"));
    try {
        FileReplacement::write(path, QByteArray(256 * 1024, 'x'));
        ADD_FAILURE() << "reported as written";
    } catch (const FileWriteError &error) {
        EXPECT_EQ(error.message(), failureFor(path, ENOSPC));
    }
    EXPECT_EQ(contentsOf(path), kPrevious);
    expectOnly(folder.path(), {QStringLiteral("listing.pdf")});
}

// A writer that makes the file itself and fails: its part goes, the old file stays.
TEST(FileReplacement, AWriterThatFailsLeavesThePreviousFile)
{
    QTemporaryDir folder;
    const QString path = previousFile(folder, QStringLiteral("rules.xlsx"));
    // The writer fills the partial path with "half" and throws; the error must reach the caller
    // and the partial file must be gone.
    EXPECT_THROW(FileReplacement::writeThrough(path,
                                               [&](const QString &partial) {
                                                   place(partial, "half");
                                                   throw FileWriteError(path, "zip");
                                               }),
                 FileWriteError);
    EXPECT_EQ(contentsOf(path), kPrevious);
    expectOnly(folder.path(), {QStringLiteral("rules.xlsx")});
}

// A complete write takes the old file's place and keeps who may read it.
TEST(FileReplacement, AWholeWriteReplacesTheFileAndKeepsItsPermissions)
{
    QTemporaryDir folder;
    const QString path = previousFile(folder, QStringLiteral("rules.csv"));
    // Owner may read and write, group may read, others get nothing.
    const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, permissions));
    // Twelve bytes stay well under the 8 KiB limit, so run.raised must be false.
    const LimitedRun run = underFileSizeLimit(8 * 1024, [&] {
        FileReplacement::write(path, "new contents");
    });
    ASSERT_TRUE(run.exitedCleanly);
    EXPECT_FALSE(run.raised) << run.message.toStdString();
    EXPECT_EQ(contentsOf(path), "new contents");
    // Owner, group and others; the user's bits only repeat the owner's.
    EXPECT_EQ(QFile::permissions(path).toInt() & 0xF0FF, permissions.toInt());
    expectOnly(folder.path(), {QStringLiteral("rules.csv")});
}

} // namespace
