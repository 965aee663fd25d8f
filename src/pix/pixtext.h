#pragma once

#include <QString>

// Small text and money helpers shared by the Pix client and the boleto charges.
namespace korva::pix::text {

// Text folded to the EMV character set of BR Codes (printable ASCII): accents
// dropped, letters without a decomposition spelled out (ß as ss, Ø as O, Ł as L),
// white space as blanks, anything else left out. One character is then one byte.
QString toEmvText(const QString &value);
bool isEmvText(const QString &value);
QString digitsOnly(const QString &value);

// A new txid: a GUID without braces and hyphens (32 hexadecimal characters).
QString newTxid();

// Currency values carry four decimals: the real value times 10000, rounded.
qint64 toMoney(double value);
// The wire form of an amount: "." as separator, two decimals.
QString moneyText(qint64 money);

} // namespace korva::pix::text
