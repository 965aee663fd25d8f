/*
 * Writes a file without losing the one already there. The content goes into a hidden partial file
 * in the same directory. That file is synced, its size is checked, it gets the old file's
 * permission bits and it is renamed over the target. Then the directory is synced and the landed
 * size is compared. Descriptor closes its descriptor on every exit, and PartialFile removes the
 * partial file on every exit until the rename. A failure before the rename therefore leaves the
 * target untouched. Special files that are not directories are written in place instead, because a
 * rename would replace them with a regular file.
 */
#include "framework/core/filereplacement.h"

#include "framework/core/formtranslation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <optional>
#include <utility>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korva::framework {

namespace {

QString cannotWrite(const QString &path, const QString &reason)
{
    return FormTranslation::inActiveLanguage({"Não foi possível gravar o arquivo \"%1\": %2",
                                              "No se pudo grabar el archivo \"%1\": %2",
                                              "Could not write the file \"%1\": %2"})
            .arg(QDir::toNativeSeparators(path), reason);
}

QString sizeDiffers(qint64 written, qint64 expected)
{
    return FormTranslation::inActiveLanguage(
                   {"gravados %1 de %2 bytes", "grabados %1 de %2 bytes", "%1 of %2 bytes written"})
            .arg(written)
            .arg(expected);
}

QString reasonOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closed on every way out; close() for the one whose result counts.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int fd() const { return m_fd; }
    // exchange marks the descriptor closed before the call, so the destructor never closes it a
    // second time, even when close fails.
    bool close() { return ::close(std::exchange(m_fd, -1)) == 0; }

private:
    int m_fd;
};

// Removed unless it took the target's place.
struct PartialFile
{
    QString name;
    bool placed = false;
    ~PartialFile()
    {
        if (!placed)
            QFile::remove(name);
    }
};

int openChecked(const QString &name, int flags, const QString &path)
{
    // Errors name the user's path, not the partial file, so the message means something to them.
    // O_CLOEXEC keeps the descriptor out of any process started meanwhile.
    const int fd = ::open(QFile::encodeName(name).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        throw FileWriteError(path, reasonOf(errno));
    return fd;
}

void writeAll(int fd, const QByteArray &bytes, const QString &path)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, std::size_t(left));
        // An interrupted write is retried; any other failure throws.
        if (written < 0 && errno == EINTR)
            continue;
        // A write that stores nothing but reports no error would loop forever, so it is reported
        // as a full device.
        if (written <= 0)
            throw FileWriteError(path, reasonOf(written < 0 ? errno : ENOSPC));
        // Short writes advance through the buffer: 10 bytes written of 25 leave 15 for the next
        // round.
        data += written;
        left -= written;
    }
}

// A device that cannot be synced says so with EINVAL or EROFS.
void syncChecked(int fd, const QString &path, bool device)
{
    if (::fsync(fd) != 0 && !(device && (errno == EINVAL || errno == EROFS)))
        throw FileWriteError(path, reasonOf(errno));
}

void closeChecked(Descriptor &file, const QString &path)
{
    if (!file.close())
        throw FileWriteError(path, reasonOf(errno));
}

qint64 sizeOf(const QString &name, const QString &path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(name).constData(), &status) != 0)
        throw FileWriteError(path, reasonOf(errno));
    return status.st_size;
}

// An empty file beside `target`, hidden and never taken for it, with the
// permissions a new file gets.
QString createPartial(const QString &target, const QString &path)
{
    const QFileInfo info(target);
    // A name taken by another file (EEXIST) draws a new random suffix. This goes on for up to 101
    // tries, and any other error throws at once.
    for (int attempt = 0;; ++attempt) {
        const QString name = info.dir().filePath(
                QStringLiteral(".%1.%2.part")
                        .arg(info.fileName())
                        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        // O_EXCL makes creation fail rather than open an existing file, so no existing file is
        // ever used as the partial one.
        const int fd = ::open(QFile::encodeName(name).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              0666);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST || attempt == 100)
            throw FileWriteError(path, reasonOf(errno));
    }
}

void writeInPlace(const QString &path, const QByteArray &bytes)
{
    Descriptor device(openChecked(path, O_WRONLY, path));
    writeAll(device.fd(), bytes, path);
    syncChecked(device.fd(), path, true);
    closeChecked(device, path);
}

void replace(const QString &path,
             const std::function<void(const QString &partial)> &produce,
             std::optional<qint64> expectedSize)
{
    // A link keeps pointing where it did; the file it names is replaced.
    const QFileInfo info(path);
    const QString target = info.exists() ? info.canonicalFilePath() : path;
    PartialFile partial{createPartial(target, path)};
    // If produce throws, PartialFile removes whatever it left.
    produce(partial.name);

    Descriptor written(openChecked(partial.name, O_RDONLY, path));
    // The file is reopened read-only to sync and measure what produce left, however it was
    // written.
    syncChecked(written.fd(), path, false);
    struct stat status = {};
    if (::fstat(written.fd(), &status) != 0)
        throw FileWriteError(path, reasonOf(errno));
    closeChecked(written, path);
    const qint64 size = status.st_size;
    // Only write() passes an expected size; writeThrough's producer decides the length alone.
    if (expectedSize && size != *expectedSize)
        throw FileWriteError(path, sizeDiffers(size, *expectedSize));

    const QByteArray partialName = QFile::encodeName(partial.name);
    const QByteArray targetName = QFile::encodeName(target);
    struct stat previous = {};
    // An existing target's permission bits, setuid, setgid and sticky included, are copied to the
    // partial file; a new target keeps the partial file's own.
    if (::stat(targetName.constData(), &previous) == 0
        && ::chmod(partialName.constData(), previous.st_mode & 07777) != 0)
        throw FileWriteError(path, reasonOf(errno));
    // Within one directory, rename replaces the target in a single step, so the path names either
    // the old file or the new one.
    if (::rename(partialName.constData(), targetName.constData()) != 0)
        throw FileWriteError(path, reasonOf(errno));
    // The partial name no longer exists, so the guard must not remove it.
    partial.placed = true;

    // The new name on disk too, and what landed is what was written.
    Descriptor folder(openChecked(QFileInfo(target).absolutePath(), O_RDONLY | O_DIRECTORY, path));
    syncChecked(folder.fd(), path, false);
    // If this check fails, the new file is already in place when the error is raised.
    const qint64 landed = sizeOf(target, path);
    if (landed != size)
        throw FileWriteError(path, sizeDiffers(landed, size));
}

} // namespace

FileWriteError::FileWriteError(const QString &path, const QString &reason)
    : std::runtime_error(cannotWrite(path, reason).toStdString())
    , m_message(QString::fromStdString(what()))
{}

namespace FileReplacement {

void write(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    // Anything existing that is neither a regular file nor a directory is written in place.
    if (info.exists() && !info.isFile() && !info.isDir()) {
        writeInPlace(path, bytes);
        return;
    }
    replace(
            path,
            [&](const QString &partial) {
                // The partial file was just created empty; writeAll checks every byte that goes
                // in.
                Descriptor file(openChecked(partial, O_WRONLY | O_TRUNC, path));
                writeAll(file.fd(), bytes, path);
                closeChecked(file, path);
            },
            bytes.size());
}

void writeThrough(const QString &path, const std::function<void(const QString &partial)> &produce)
{
    replace(path, produce, std::nullopt);
}

} // namespace FileReplacement

} // namespace korva::framework
