#pragma once

#include <QByteArray>
#include <QString>

namespace korva::pix {

// Whether the Content-Encoding of an answer is one the client has to undo.
bool isCompressedEncoding(const QByteArray &contentEncoding);

// Undoes gzip or deflate (zlib-wrapped or raw). Throws EPixHttpException when the
// body is damaged, the encoding cannot be undone, or the result would exceed
// kMaxAnswerBytes (inflating stops there, so a small bomb costs no more).
QByteArray decodeContent(const QByteArray &contentEncoding, const QByteArray &body);

} // namespace korva::pix
