/*
 * Reads one named entry out of a ZIP archive file into memory. It loads the whole file, finds the
 * end-of-central-directory record and walks the central directory headers until a name matches.
 * The matching entry's local header offset then locates its data, which is returned as-is when
 * stored or raw-inflated when deflated. Failure to open, a missing record or an unknown name
 * returns an empty array, and so does a failed inflate.
 */
#include "zipentry.h"

#include <QFile>

#include <zlib.h>

namespace {

quint32 le32(const QByteArray &bytes, qsizetype at)
{
    // Little-endian read: for bytes 01 02 00 00 the loop builds 0x0201, which is 513.
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

quint16 le16(const QByteArray &bytes, qsizetype at)
{
    return quint16(quint8(bytes.at(at)) | (quint8(bytes.at(at + 1)) << 8));
}

QByteArray inflateRaw(const QByteArray &packed, quint32 size)
{
    QByteArray out(qsizetype(size), '\0');
    z_stream stream{};
    // Negative window bits select raw deflate with no zlib header, which is how ZIP stores entry
    // data.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return {};
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    // A single call into a buffer sized to the declared size. Any result other than Z_STREAM_END,
    // such as output longer than that size, yields an empty array.
    const int rc = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    return rc == Z_STREAM_END ? out : QByteArray();
}

} // namespace

QByteArray zipEntry(const QString &archivePath, const QString &entryName)
{
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray zip = file.readAll();
    const qsizetype end = zip.lastIndexOf(QByteArrayLiteral("PK\x05\x06"));
    // Searching from the end avoids matching the signature inside entry data. The record's fixed
    // part is 22 bytes.
    if (end < 0 || end + 22 > zip.size())
        return {};
    qsizetype at = le32(zip, end + 16);
    const int entries = le16(zip, end + 10);
    for (int i = 0; i < entries && at + 46 <= zip.size(); ++i) {
        const quint16 method = le16(zip, at + 10);
        const quint32 packedSize = le32(zip, at + 20);
        const quint32 size = le32(zip, at + 24);
        const quint16 nameLength = le16(zip, at + 28);
        const quint16 extraLength = le16(zip, at + 30);
        const quint16 commentLength = le16(zip, at + 32);
        const quint32 local = le32(zip, at + 42);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLength));
        // The offset is advanced before the name test, so continue lands on the next 46-byte
        // header.
        at += 46 + nameLength + extraLength + commentLength;
        if (name != entryName)
            continue;
        // The local header has its own 30 fixed bytes and its own name and extra lengths, which
        // may differ from the central ones.
        const qsizetype data = local + 30 + le16(zip, local + 26) + le16(zip, local + 28);
        const QByteArray packed = zip.mid(data, packedSize);
        return method == 0 ? packed : inflateRaw(packed, size);
    }
    return {};
}
