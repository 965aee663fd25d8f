/*
 * Folds text to the printable-ASCII set of BR Codes, filters digits, makes txids and converts
 * amounts. Between toMoney and moneyText, amounts are integers in ten-thousandths. The double an
 * application passes is rounded once on the way in, and the wire text is rounded again to cents.
 */
#include "pix/pixtext.h"

#include <QUuid>

#include <algorithm>
#include <cmath>

namespace korva::pix::text {

namespace {

// Letters that canonical and compatibility decomposition leave whole.
QString spelledOut(QChar c)
{
    // Every other character gives empty text, which toEmvText then drops.
    switch (c.unicode()) {
    case 0x00DF:
        return QStringLiteral("ss"); // ß
    case 0x1E9E:
        return QStringLiteral("SS"); // ẞ
    case 0x00C6:
        return QStringLiteral("AE"); // Æ
    case 0x00E6:
        return QStringLiteral("ae"); // æ
    case 0x0152:
        return QStringLiteral("OE"); // Œ
    case 0x0153:
        return QStringLiteral("oe"); // œ
    case 0x00D8:
        return QStringLiteral("O"); // Ø
    case 0x00F8:
        return QStringLiteral("o"); // ø
    case 0x0141:
        return QStringLiteral("L"); // Ł
    case 0x0142:
        return QStringLiteral("l"); // ł
    case 0x0110:
    case 0x00D0:
        return QStringLiteral("D"); // Đ Ð
    case 0x0111:
    case 0x00F0:
        return QStringLiteral("d"); // đ ð
    case 0x00DE:
        return QStringLiteral("TH"); // Þ
    case 0x00FE:
        return QStringLiteral("th"); // þ
    case 0x0131:
        return QStringLiteral("i"); // ı
    case 0x0126:
        return QStringLiteral("H"); // Ħ
    case 0x0127:
        return QStringLiteral("h"); // ħ
    case 0x0166:
        return QStringLiteral("T"); // Ŧ
    case 0x0167:
        return QStringLiteral("t"); // ŧ
    case 0x2018:
    case 0x2019:
        return QStringLiteral("'");
    case 0x201C:
    case 0x201D:
        return QStringLiteral("\"");
    case 0x2013:
    case 0x2014:
        return QStringLiteral("-");
    default:
        return {};
    }
}

bool isEmvChar(QChar c)
{
    // Space (0x20) through tilde (0x7E).
    return c.unicode() >= 0x20 && c.unicode() <= 0x7E;
}

} // namespace

QString toEmvText(const QString &value)
{
    // Compatibility decomposition splits an accented letter into its base letter and a combining
    // mark, and turns forms such as ligatures into plain letters; "São" becomes S, a, combining
    // tilde, o.
    const QString decomposed = value.normalized(QString::NormalizationForm_KD);
    QString result;
    result.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        // A combining mark is neither an EMV character nor white space and spells out to nothing,
        // so "São" ends as "Sao". Each tab or line break becomes one blank.
        if (isEmvChar(c))
            result.append(c);
        else if (c.isSpace())
            result.append(QLatin1Char(' '));
        else
            result.append(spelledOut(c)); // accents and the rest go
    }
    return result;
}

bool isEmvText(const QString &value)
{
    return std::all_of(value.cbegin(), value.cend(), isEmvChar);
}

QString digitsOnly(const QString &value)
{
    QString result;
    for (const QChar c : value) {
        // Only ASCII 0-9 are kept; digits of other scripts are dropped.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            result.append(c);
    }
    return result;
}

QString newTxid()
{
    // Id128 gives lower-case hex with no braces or hyphens.
    return QUuid::createUuid().toString(QUuid::Id128);
}

qint64 toMoney(double value)
{
    // Rounds half away from zero: 1.5 gives 15000 and 12.3456 gives 123456.
    return std::llround(value * 10000.0);
}

QString moneyText(qint64 money)
{
    const bool negative = money < 0;
    const qint64 magnitude = negative ? -money : money;
    // Rounds the ten-thousandths half up on the magnitude. 123456 gives (123456 + 50) / 100 = 1235
    // cents, printed as "12.35"; 123449 gives 1234, printed as "12.34".
    const qint64 cents = (magnitude + 50) / 100;
    return QStringLiteral("%1%2.%3")
            .arg(negative ? QStringLiteral("-") : QString())
            .arg(cents / 100)
            .arg(cents % 100, 2, 10, QLatin1Char('0'));
}

} // namespace korva::pix::text
