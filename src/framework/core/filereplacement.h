#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <stdexcept>

namespace korva::framework {

// A file that could not be written, with the message for the user: the
// file's name and the reason.
class FileWriteError : public std::runtime_error
{
public:
    FileWriteError(const QString &path, const QString &reason);
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Every file the module writes for a person goes through here, so that a
// full disk or a size limit never passes for success and never costs the
// file that was there. The new file is written beside the old one, every
// write is checked, it is synced to disk and its size checked, and only then
// does it take the old one's place (keeping its permissions); after that the
// size is checked once more. QSaveFile is not enough: Qt 6.4 reports a
// commit after a failed flush. Failures raise FileWriteError and leave the
// previous file byte for byte.
namespace FileReplacement {

// `bytes` as the file `path`. A path naming a device rather than a regular
// file is written in place, never replaced by a file.
void write(const QString &path, const QByteArray &bytes);

// For a writer that makes the file itself: `produce` writes the new file
// under the name it is given (an empty file beside `path`) and raises
// FileWriteError when it cannot; what it leaves is put in place only when
// complete.
void writeThrough(const QString &path, const std::function<void(const QString &partial)> &produce);

} // namespace FileReplacement

} // namespace korva::framework
