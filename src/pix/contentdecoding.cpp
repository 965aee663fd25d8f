/*
 * Undoes gzip and deflate Content-Encoding with zlib. decodeContent normalises the encoding name,
 * then inflateAll inflates the whole body through a fixed buffer, counting output against
 * kMaxAnswerBytes; a deflate body that fails with header detection is retried as raw deflate.
 */
#include "pix/contentdecoding.h"

#include "pix/httpclient.h"
#include "pix/pixexception.h"

#include <zlib.h>

namespace korva::pix {

namespace {

QByteArray normalized(const QByteArray &encoding)
{
    // Header values compare after trimming and lowercasing, so " GZip " counts as gzip.
    return encoding.trimmed().toLower();
}

enum class Inflated { Complete, Damaged, TooLarge };

// windowBits: 15 + 32 detects gzip or zlib headers, -15 reads raw deflate.
Inflated inflateAll(const QByteArray &input, int windowBits, QByteArray &output)
{
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK)
        return Inflated::Damaged;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
    stream.avail_in = static_cast<uInt>(input.size());
    output.clear();
    char buffer[16384];
    int status = Z_OK;
    bool tooLarge = false;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        const qsizetype produced = static_cast<qsizetype>(sizeof buffer - stream.avail_out);
        // Checked before appending, so output never grows past kMaxAnswerBytes; inflating stops at
        // the first chunk that would cross it.
        if (output.size() + produced > kMaxAnswerBytes) {
            tooLarge = true;
            break;
        }
        output.append(buffer, produced);
        // All input was used while the buffer still had room, yet the stream has not ended: the
        // data is cut short and the result becomes Damaged.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
            status = Z_BUF_ERROR; // input ended before the stream did
    }
    inflateEnd(&stream);
    if (tooLarge) {
        output.clear();
        return Inflated::TooLarge;
    }
    return status == Z_STREAM_END ? Inflated::Complete : Inflated::Damaged;
}

} // namespace

bool isCompressedEncoding(const QByteArray &contentEncoding)
{
    const QByteArray encoding = normalized(contentEncoding);
    return encoding == "gzip" || encoding == "x-gzip" || encoding == "deflate"
           || encoding == "compress" || encoding == "x-compress";
}

QByteArray decodeContent(const QByteArray &contentEncoding, const QByteArray &body)
{
    const QByteArray encoding = normalized(contentEncoding);
    if (encoding == "compress" || encoding == "x-compress")
        throw EPixHttpException(QStringLiteral("Content-Encoding não suportado: compress"));
    QByteArray output;
    // An empty body yields empty content without calling zlib.
    if (body.isEmpty())
        return output;
    Inflated result = inflateAll(body, 15 + 32, output);
    // Only a Damaged result is retried, and only for deflate, where a body without the zlib
    // wrapper fails header detection; TooLarge is never retried.
    if (result == Inflated::Damaged && encoding == "deflate")
        result = inflateAll(body, -15, output);
    if (result == Inflated::Complete)
        return output;
    if (result == Inflated::TooLarge) {
        throw EPixHttpException(
                QStringLiteral("A resposta %1 descomprimida excede %2 bytes e foi recusada")
                        .arg(QString::fromLatin1(encoding))
                        .arg(kMaxAnswerBytes));
    }
    throw EPixHttpException(
            QStringLiteral("Resposta %1 corrompida").arg(QString::fromLatin1(encoding)));
}

} // namespace korva::pix
