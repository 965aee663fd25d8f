/*
 * Fixed-point arithmetic and text for the preview: amounts in cents, and rates as integers in
 * which rateOf maps a percentage to that percentage times 10000. Products are taken in 128-bit
 * integers and divided with half-away-from-zero rounding. Text in Brazilian form is parsed into
 * scaled integers. Values are written two ways: with a dot and no grouping for the XML, and with a
 * comma and dot-grouped thousands for the screen.
 */
#include "cte_rules/preview/fixedpoint.h"

#include <QRegularExpression>

#include <cmath>

namespace korva::cte_rules {

namespace {

// Whole part and `decimals` digits of a scaled value, with the separators given.
QString scaledText(qint64 value, int decimals, int keptDecimals, QChar point, const QString &grouping)
{
    // Works on the magnitude and puts the sign back at the end. Zeros are trimmed only down to
    // keptDecimals. Example: 123456789 with 2 decimals and "." grouping gives "1.234.567,89"; a
    // rate of 125000 with 4 decimals, keeping 2, gives "12,50".
    const bool negative = value < 0;
    quint64 magnitude = negative ? quint64(-value) : quint64(value);
    quint64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    QString whole = QString::number(magnitude / scale);
    if (!grouping.isEmpty())
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, grouping);
    QString fraction = QString::number(magnitude % scale).rightJustified(decimals, u'0');
    while (fraction.size() > keptDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    return (negative ? QStringLiteral("-") : QString()) + whole + point + fraction;
}

} // namespace

qint64 roundedQuotient(__int128 numerator, __int128 denominator)
{
    // Moves the sign onto the numerator so the rounding below sees a positive denominator. The
    // denominator must not be zero.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const __int128 magnitude = numerator < 0 ? -numerator : numerator;
    // Half away from zero. Example: 5/2 gives (10+2)/4 = 3, and -5/2 gives -3.
    const __int128 rounded = (2 * magnitude + denominator) / (2 * denominator);
    return qint64(numerator < 0 ? -rounded : rounded);
}

Cents percentOf(Cents amount, Rate rate)
{
    return roundedQuotient(__int128(amount) * rate, kHundredPercent);
}

Rate rateOf(double percent)
{
    return std::llround(percent * 10000);
}

// Accepts digits, either plain or in dot-separated groups of three, with an optional comma
// fraction of at most `decimals` digits. Longer fractions, and whole parts longer than 12 digits,
// give nothing. Example: "1.234,5" with 2 decimals gives 123450; "12," gives 1200; "1234,567"
// gives nothing.
std::optional<qint64> parseScaled(const QString &text, int decimals)
{
    static const QRegularExpression number(
            QStringLiteral("^(\\d{1,3}(?:\\.\\d{3})+|\\d+)(?:,(\\d*))?$"));
    const QRegularExpressionMatch read = number.match(text.trimmed());
    if (!read.hasMatch() || read.captured(2).size() > decimals)
        return std::nullopt;
    const QString whole = read.captured(1).remove(u'.');
    if (whole.size() > 12)
        return std::nullopt;
    qint64 value = whole.toLongLong();
    const QString fraction = read.captured(2).leftJustified(decimals, u'0');
    for (QChar digit : fraction)
        value = value * 10 + digit.digitValue();
    return value;
}

QString xmlMoney(Cents amount)
{
    return scaledText(amount, 2, 2, u'.', QString());
}

QString xmlRate(Rate rate)
{
    return scaledText(rate, 4, 2, u'.', QString());
}

QString shownMoney(Cents amount)
{
    return scaledText(amount, 2, 2, u',', QStringLiteral("."));
}

QString shownRate(Rate rate)
{
    return scaledText(rate, 4, 2, u',', QStringLiteral(".")) + u'%';
}

} // namespace korva::cte_rules
