#include "pixtestsupport.h"

#include <QtGlobal>

namespace pixtest {

QMap<QString, QString> parseTlv(const QString &payload, bool *ok)
{
    QMap<QString, QString> fields;
    int position = 0;
    bool good = true;
    while (position < payload.size()) {
        if (position + 4 > payload.size()) {
            good = false;
            break;
        }
        const QString id = payload.mid(position, 2);
        bool numeric = false;
        const int length = payload.mid(position + 2, 2).toInt(&numeric);
        if (!numeric || position + 4 + length > payload.size()) {
            good = false;
            break;
        }
        fields.insert(id, payload.mid(position + 4, length));
        position += 4 + length;
    }
    if (ok)
        *ok = good;
    return good ? fields : QMap<QString, QString>();
}

quint16 crcOf(const QByteArray &data)
{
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
    if (payload.size() < 8 || payload.mid(payload.size() - 8, 4) != QLatin1String("6304"))
        return false;
    const QByteArray covered = payload.left(payload.size() - 4).toUtf8();
    const QString expected = QStringLiteral("%1").arg(crcOf(covered), 4, 16, QLatin1Char('0')).toUpper();
    return payload.right(4) == expected;
}

void usePsp(const QString &origin, const QString &caFile)
{
    for (const char *name : {"KORVA_PIX_ITAU_API_PRODUCTION", "KORVA_PIX_ITAU_API_SANDBOX",
                             "KORVA_PIX_ITAU_AUTH_PRODUCTION", "KORVA_PIX_ITAU_AUTH_SANDBOX"}) {
        qputenv(name, origin.toUtf8());
    }
    qputenv("KORVA_PIX_CA_FILE", caFile.toUtf8());
}

} // namespace pixtest
