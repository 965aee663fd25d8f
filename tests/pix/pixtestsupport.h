#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Reading BR Code payloads independently of the code that builds them.
namespace pixtest {

// The TLV fields of one level of a payload, by id, read as a strict scanner does:
// lengths count bytes of the UTF-8 form, ids and lengths are two digits, and any
// byte outside the EMV character set (printable ASCII) makes the payload bad.
// Empty when bad.
QMap<QString, QString> parseTlv(const QString &payload, bool *ok = nullptr);

// CRC-16/CCITT-FALSE by the byte-wise shift formula (not the bit loop of the product).
quint16 crcOf(const QByteArray &data);

// Whether the last field is 63 with the CRC of every byte before its value.
bool hasValidCrc(const QString &payload);

// Points the Pix settings at a local PSP and its certificate authority.
void usePsp(const QString &origin, const QString &caFile);

} // namespace pixtest
