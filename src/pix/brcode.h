#pragma once

#include <QByteArray>
#include <QString>

// BR Code payloads (the central bank's EMV-based Pix QR format).
namespace korva::pix::brcode {

struct Merchant
{
    QString name;       // free text, up to 25 characters once folded
    QString city;       // free text, up to 15 characters once folded
    QString postalCode; // optional
};

// A reusable payload carrying the Pix key; amount 0 leaves the amount to the payer.
// The additional info is free text, folded like the merchant's names.
QString buildStatic(const Merchant &merchant,
                    const QString &pixKey,
                    qint64 money,
                    const QString &additionalInfo,
                    const QString &txid);

// A single-use payload pointing at the PSP's payload location.
QString buildDynamic(const Merchant &merchant,
                     const QString &locationUrl,
                     qint64 money,
                     const QString &txid);

// CRC-16/CCITT-FALSE (polynomial 0x1021, initial value 0xFFFF).
quint16 crc16(const QByteArray &data);

} // namespace korva::pix::brcode
