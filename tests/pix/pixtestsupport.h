#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace korva::pix {
class TPixCDLoc;
class TPixCDPSPItau;
} // namespace korva::pix

// Reading BR Code payloads independently of the code that builds them, and the
// client side of the tests against a local PSP.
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

// Links the PSP to the host and sets both up as the local PSP's client: receiver,
// application, credentials, Pix key and a 10 s time-out.
void setUpClient(korva::pix::TPixCDLoc &host, korva::pix::TPixCDPSPItau &psp);

// Adds a test failure for each secret found in the text.
void expectNoSecret(const QString &text, const QStringList &secrets);

} // namespace pixtest
