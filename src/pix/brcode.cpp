/*
 * Builds Pix BR Code payloads as strings of TLV fields, each an ID, a two-digit length and a
 * value, closed by a CRC. buildStatic and buildDynamic write the same outer sequence and differ in
 * the account template under 26 and in the value of field 01 (11 for static, 12 for dynamic).
 * Every value passes through field, which refuses text outside the EMV set or longer than 99
 * characters, and withCrc seals the result; free text is folded by freeText before it reaches
 * field.
 */
#include "pix/brcode.h"

#include "pix/pixexception.h"
#include "pix/pixtext.h"

#include <QRegularExpression>

namespace korva::pix::brcode {

namespace {

const char *const kPixGui = "br.gov.bcb.pix";

// One TLV field. Readers count bytes and accept only the EMV character set, and
// a value that does not fit the two-digit length would make the whole payload
// unreadable, so such values are refused here; free text is folded before.
QString field(const char *id, const QString &value)
{
    if (!text::isEmvText(value)) {
        throw EPixException(
                QStringLiteral("Campo %1 do BR Code contém caracteres fora do padrão EMV: %2")
                        .arg(QLatin1String(id), value));
    }
    // Example: field("59", "LOJA") gives "5904LOJA"; the zero-padded width of 2 writes a
    // 7-character value's length as 07.
    const int length = static_cast<int>(value.size());
    if (length > 99) {
        throw EPixException(
                QStringLiteral("Campo %1 do BR Code excede 99 caracteres").arg(QLatin1String(id)));
    }
    return QLatin1String(id) + QStringLiteral("%1").arg(length, 2, 10, QLatin1Char('0')) + value;
}

QString freeText(const QString &value)
{
    // Folds first and trims after, so spaces left at either end by the folding are removed as
    // well.
    return text::toEmvText(value).trimmed();
}

QString amountField(qint64 money)
{
    if (money < 0)
        throw EPixException(QStringLiteral("Valor negativo não é permitido no BR Code"));
    // Zero leaves the field out entirely instead of writing a zero amount.
    return money == 0 ? QString() : field("54", text::moneyText(money));
}

QString additionalDataField(const QString &txid)
{
    // An empty txid is written as "***", so the 62 template is never empty: "" gives 62070503***.
    return field("62", field("05", txid.isEmpty() ? QStringLiteral("***") : txid));
}

QString merchantFields(const Merchant &merchant)
{
    QString result = field("58", QStringLiteral("BR"));
    // The cut happens after folding, so the limit counts the EMV characters actually written.
    result += field("59", freeText(merchant.name).left(25));
    result += field("60", freeText(merchant.city).left(15));
    if (!merchant.postalCode.isEmpty())
        result += field("61", merchant.postalCode);
    return result;
}

QString withCrc(const QString &payload)
{
    // The CRC covers everything up to and including its own ID and length, "6304"; its four hex
    // digits follow, zero-padded and uppercase, so a CRC of 0x0A3F is written 0A3F.
    const QString body = payload + QStringLiteral("6304");
    const quint16 crc = crc16(body.toLatin1());
    return body + QStringLiteral("%1").arg(crc, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

quint16 crc16(const QByteArray &data)
{
    // MSB-first bitwise form: each byte is XORed into the high byte, then eight shifts apply the
    // polynomial whenever the top bit falls out.
    quint16 crc = 0xFFFF;
    for (const char byte : data) {
        crc ^= static_cast<quint16>(static_cast<quint8>(byte)) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x1021)
                                 : static_cast<quint16>(crc << 1);
    }
    return crc;
}

QString buildStatic(const Merchant &merchant,
                    const QString &pixKey,
                    qint64 money,
                    const QString &additionalInfo,
                    const QString &txid)
{
    // Up to 25 letters and digits; the empty string passes and becomes "***" in field 62.
    static const QRegularExpression txidPattern(QStringLiteral("^[A-Za-z0-9]{0,25}$"));
    if (!txidPattern.match(txid).hasMatch()) {
        throw EPixException(
                QStringLiteral("TxId inválido para QR Code estático (até 25 letras e dígitos): %1")
                        .arg(txid));
    }
    QString account = field("00", QLatin1String(kPixGui)) + field("01", pixKey);
    const QString info = freeText(additionalInfo);
    // Subfield 02 appears only when the folded text is not empty.
    if (!info.isEmpty())
        account += field("02", info);

    QString payload = field("00", QStringLiteral("01"));
    payload += field("01", QStringLiteral("11"));
    payload += field("26", account);
    payload += field("52", QStringLiteral("0000"));
    payload += field("53", QStringLiteral("986"));
    payload += amountField(money);
    payload += merchantFields(merchant);
    payload += additionalDataField(txid);
    return withCrc(payload);
}

QString buildDynamic(const Merchant &merchant,
                     const QString &locationUrl,
                     qint64 money,
                     const QString &txid)
{
    static const QRegularExpression scheme(QStringLiteral("^https?://"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString url = locationUrl.trimmed();
    url.remove(scheme);
    if (url.isEmpty())
        throw EPixException(QStringLiteral("Location do QR Code dinâmico não informada"));

    QString payload = field("00", QStringLiteral("01"));
    payload += field("01", QStringLiteral("12"));
    // The location goes through field, so one longer than 99 characters throws.
    payload += field("26", field("00", QLatin1String(kPixGui)) + field("25", url));
    payload += field("52", QStringLiteral("0000"));
    payload += field("53", QStringLiteral("986"));
    payload += amountField(money);
    payload += merchantFields(merchant);
    payload += additionalDataField(txid);
    return withCrc(payload);
}

} // namespace korva::pix::brcode
