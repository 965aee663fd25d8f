/*
 * Turns a typed number into a TypedNumber and back into the data layer's text. readTypedNumber
 * tries the comma form first and the lone-point form second, then strips grouping points and
 * leading zeros. text() joins sign, whole part and fraction with a comma.
 */
#include "framework/typednumber.h"

#include <QRegularExpression>

namespace korva::framework {

QString TypedNumber::text() const
{
    // A whole part of "0" keeps its sign, so "-0,5" reads back as "-0,5".
    QString shown = negative ? QStringLiteral("-") + whole : whole;
    if (!fraction.isEmpty())
        shown += u',' + fraction;
    return shown;
}

std::optional<TypedNumber> readTypedNumber(const QString &text)
{
    // A grouped whole part starts with a digit other than zero: "0.125" is a
    // fraction, not a hundred and twenty-five.
    static const QRegularExpression withComma(
            QStringLiteral("^(-?)([1-9]\\d{0,2}(?:\\.\\d{3})+|\\d*)(?:,(\\d*))?$"));
    static const QRegularExpression withPoint(QStringLiteral("^(-?)(\\d*)\\.(\\d*)$"));
    const QString trimmed = text.trimmed();
    QRegularExpressionMatch read = withComma.match(trimmed);
    // The point form is tried only when the comma form fails. "1.000" is grouped as one thousand,
    // but "7.6" cannot be a group of three, so it falls through and reads as whole "7", fraction
    // "6".
    if (!read.hasMatch())
        read = withPoint.match(trimmed);
    // Refuses texts with neither whole nor fraction digits, such as "", "-", "," or ".".
    if (!read.hasMatch() || (read.capturedLength(2) == 0 && read.capturedLength(3) == 0))
        return std::nullopt;
    TypedNumber number;
    number.negative = read.capturedLength(1) > 0;
    number.whole = read.captured(2).remove(u'.');
    // "007" becomes "7", while "000" stops at "0" because the loop keeps one digit.
    while (number.whole.size() > 1 && number.whole.startsWith(u'0'))
        number.whole.remove(0, 1);
    // Happens for ",5" or ".5", which then read back as "0,5".
    if (number.whole.isEmpty())
        number.whole = QStringLiteral("0");
    number.fraction = read.captured(3);
    return number;
}

} // namespace korva::framework
