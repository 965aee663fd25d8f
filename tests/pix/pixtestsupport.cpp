/*
 * Implements test helpers that read BR Code payloads apart from the product code: a strict TLV
 * scanner, and a CRC-16 with a check of the final field. Also sets the client up for a local PSP
 * through environment settings and fixed credentials, and fails a test when any given secret
 * appears in a text.
 */
#include "pixtestsupport.h"

#include "mockpsp.h"

#include "pix/tpixcdloc.h"
#include "pix/tpixcdpspitau.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <algorithm>
#include <cctype>

namespace pixtest {

namespace {

bool isTwoDigits(const QByteArray &bytes)
{
    return bytes.size() == 2 && std::isdigit(static_cast<unsigned char>(bytes[0]))
           && std::isdigit(static_cast<unsigned char>(bytes[1]));
}

} // namespace

// Reads fields as two-digit id, two-digit length, then value. E.g. "000201" gives id "00", length
// "02", value "01", and the next field starts at position 6. A non-digit header or a length
// running past the end fails the whole payload.
QMap<QString, QString> parseTlv(const QString &payload, bool *ok)
{
    const QByteArray bytes = payload.toUtf8();
    QMap<QString, QString> fields;
    // The check runs on the UTF-8 bytes, so any non-ASCII character makes the payload bad.
    bool good = std::all_of(bytes.cbegin(), bytes.cend(), [](char c) {
        return c >= 0x20 && c <= 0x7E;
    });
    qsizetype position = 0;
    while (good && position < bytes.size()) {
        const QByteArray id = bytes.mid(position, 2);
        const QByteArray length = bytes.mid(position + 2, 2);
        if (!isTwoDigits(id) || !isTwoDigits(length)
            || position + 4 + length.toInt() > bytes.size()) {
            good = false;
            break;
        }
        // A repeated id keeps only its last value, since QMap::insert replaces.
        fields.insert(QString::fromLatin1(id),
                      QString::fromLatin1(bytes.mid(position + 4, length.toInt())));
        position += 4 + length.toInt();
    }
    if (ok)
        *ok = good;
    return good ? fields : QMap<QString, QString>();
}

quint16 crcOf(const QByteArray &data)
{
    // Starts from 0xFFFF with no final XOR, and folds in one byte per pass instead of looping over
    // bits.
    quint16 crc = 0xFFFF;
    for (const char c : data) {
        quint8 x = static_cast<quint8>((crc >> 8) ^ static_cast<quint8>(c));
        x ^= x >> 4;
        crc = static_cast<quint16>((crc << 8) ^ (static_cast<quint16>(x) << 12)
                                   ^ (static_cast<quint16>(x) << 5) ^ x);
    }
    return crc;
}

bool hasValidCrc(const QString &payload)
{
    const QByteArray bytes = payload.toUtf8();
    // The last 8 bytes must be "6304" followed by the 4-digit CRC value. The CRC covers every byte
    // up to and including "6304".
    if (bytes.size() < 8 || bytes.mid(bytes.size() - 8, 4) != "6304")
        return false;
    // The CRC is formatted as upper-case hex padded to four digits, e.g. 0xA3 becomes "00A3".
    const QByteArray expected = QByteArray::number(crcOf(bytes.left(bytes.size() - 4)), 16)
                                        .rightJustified(4, '0')
                                        .toUpper();
    return bytes.right(4) == expected;
}

void usePsp(const QString &origin, const QString &caFile)
{
    for (const char *name : {"KORVA_PIX_ITAU_API_PRODUCTION",
                             "KORVA_PIX_ITAU_API_SANDBOX",
                             "KORVA_PIX_ITAU_AUTH_PRODUCTION",
                             "KORVA_PIX_ITAU_AUTH_SANDBOX"}) {
        // All four API and auth settings, production and sandbox, point at the one origin, so
        // either environment reaches the mock.
        qputenv(name, origin.toUtf8());
    }
    qputenv("KORVA_PIX_CA_FILE", caFile.toUtf8());
}

void setUpClient(korva::pix::TPixCDLoc &host, korva::pix::TPixCDPSPItau &psp)
{
    host.TimeOut = 10000;
    host.Recebedor.setNome(QStringLiteral("Loja Exemplo"));
    host.Recebedor.setCidade(QStringLiteral("Curitiba"));
    host.Recebedor.setUF(QStringLiteral("PR"));
    host.DadosAutomacao.NomeAplicacao = QStringLiteral("Korva ERP");
    host.setPSP(&psp);
    psp.setClientID(QString::fromStdString(MockPsp::clientId()));
    psp.setClientSecret(QString::fromStdString(MockPsp::clientSecret()));
    psp.setChavePIX(QStringLiteral("fulano@example.com"));
}

void expectNoSecret(const QString &text, const QStringList &secrets)
{
    for (const QString &secret : secrets) {
        // An empty secret would be found in any text, so it fails the test outright.
        ASSERT_FALSE(secret.isEmpty());
        EXPECT_FALSE(text.contains(secret)) << "secret in the log: " << secret.toStdString();
    }
}

} // namespace pixtest
