/*
 * Converts between exact scaled integers (cents, ten-thousandths of a percent) and their typed,
 * stored and written forms, and rounds their products. percentOf multiplies in 128 bits and rounds
 * through roundedQuotient. rateOf takes a double only when it lies within 1e-6 of a whole number
 * of ten-thousandths. parseScaled turns typed text into a scaled integer. The four text functions
 * all go through scaledText and differ only in separators, grouping and decimals kept.
 */
#include "cte_rules/fixedpoint.h"

#include "framework/typednumber.h"

#include <cmath>
#include <limits>

namespace korva::cte_rules {

namespace {

// Whole part and `decimals` digits of a scaled value, with the separators given.
QString scaledText(qint64 value, int decimals, int keptDecimals, QChar point, const QString &grouping)
{
    const bool negative = value < 0;
    quint64 magnitude = negative ? quint64(-value) : quint64(value);
    quint64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    QString whole = QString::number(magnitude / scale);
    if (!grouping.isEmpty())
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, grouping);
    // Padded to `decimals` digits, so 5 cents reads "0.05", not "0.5".
    QString fraction = QString::number(magnitude % scale).rightJustified(decimals, u'0');
    // Trailing zeros drop down to `keptDecimals`: rate 171250 splits into 17 and "1250" and
    // becomes "17.125"; 120000 gives "0000" and stops at "12.00".
    while (fraction.size() > keptDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    return (negative ? QStringLiteral("-") : QString()) + whole + point + fraction;
}

} // namespace

qint64 roundedQuotient(__int128 numerator, __int128 denominator)
{
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const __int128 magnitude = numerator < 0 ? -numerator : numerator;
    // (2m + d) / (2d) is m/d rounded half up; the sign is put back afterwards, so 7/2 gives 16/4 =
    // 4 and -7/2 gives -4.
    const __int128 rounded = (2 * magnitude + denominator) / (2 * denominator);
    return qint64(numerator < 0 ? -rounded : rounded);
}

Cents percentOf(Cents amount, Rate rate)
{
    // 12345 cents at 120000 (12%): 1481400000 / 1000000 = 1481.4, rounded to 1481 cents.
    return roundedQuotient(__int128(amount) * rate, kHundredPercent);
}

std::optional<Rate> rateOf(double percent)
{
    const double scaled = percent * 10000;
    // A stored binary fraction of four decimals lies within far less than
    // this of its whole number of ten-thousandths.
    if (!std::isfinite(scaled) || scaled < 0 || scaled > double(kHundredPercent)
        || std::abs(scaled - std::round(scaled)) > 1e-6)
        return std::nullopt;
    return std::llround(scaled);
}

std::optional<qint64> parseScaled(const QString &text, int decimals)
{
    constexpr int kWholeDigits = 13;
    const std::optional<framework::TypedNumber> number = framework::readTypedNumber(text);
    if (!number || number->negative || number->fraction.size() > decimals)
        return std::nullopt;
    // Thirteen whole digits scaled by four decimals stay below 10^17, so the cap keeps toLongLong
    // and the scaling below from overflowing qint64.
    if (number->whole.size() > kWholeDigits)
        return std::numeric_limits<qint64>::max();
    qint64 value = number->whole.toLongLong();
    // "1,5" with two decimals pads its fraction to "50" and reads 1, then 15, then 150.
    for (QChar digit : number->fraction.leftJustified(decimals, u'0'))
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
