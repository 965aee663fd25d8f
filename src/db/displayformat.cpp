/*
 * Turns numbers and date-times into display text by interpreting small patterns, and reads typed
 * text back into numbers and dates. formatNumber splits the pattern at ';' and picks a section by
 * sign and zero. formatSection then parses that section into a prefix, a digit layout and a
 * suffix, rounds the value, and rebuilds it with '.' grouping and a ',' decimal. formatDateTime
 * walks its pattern in runs of equal letters. The plain functions are the fallbacks when no
 * pattern is given, and the parse functions accept text with either separator.
 */
#include "db/displayformat.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace korva::db {

namespace {

// These two separators are shared by the formatting and the parsing below.
const QChar kThousands('.');
const QChar kDecimal(',');

// Splits a pattern at ';' outside quotes.
QStringList sections(const QString &pattern)
{
    // Parsing starts with one empty part, so "0;(0)" gives ["0", "(0)"]. A ';' inside quotes stays
    // in its part, and the quotes are kept too.
    QStringList parts{QString()};
    QChar quote;
    for (const QChar c : pattern) {
        // Inside quotes, only the same quote character ends the quoted text.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            parts.append(QString());
            continue;
        }
        parts.last().append(c);
    }
    return parts;
}

// A separator goes before each digit whose count of remaining digits is a multiple of three, so
// "1234567" becomes "1.234.567".
QString groupThousands(const QString &digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out.append(kThousands);
        out.append(digits.at(i));
    }
    return out;
}

// Formats the absolute value by one section of a number pattern.
QString formatSection(double value, const QString &section)
{
    QString prefix, suffix;
    int intZeros = 0, minDecimals = 0, maxDecimals = 0;
    bool thousands = false, seenDigit = false, seenPoint = false, afterDigits = false;
    QChar quote;
    for (const QChar c : section) {
        // Quoted text goes to the prefix before any digit placeholder and to the suffix after one.
        // The quote marks themselves are dropped.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (seenDigit ? suffix : prefix).append(c);
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            if (afterDigits) { // digits after literal text: keep it simple, treat as text
                suffix.append(c);
                continue;
            }
            seenDigit = true;
            // Each placeholder after the point allows one more decimal, and a '0' makes every
            // decimal up to it mandatory. So "0.0#" gives minDecimals 1 and maxDecimals 2.
            if (seenPoint) {
                ++maxDecimals;
                if (c == u'0')
                    minDecimals = maxDecimals;
            } else if (c == u'0') {
                // A '#' in the integer part adds nothing; only a '0' forces a leading zero.
                ++intZeros;
            }
        } else if (c == u'.' && !seenPoint && !afterDigits) {
            seenPoint = true;
            seenDigit = true;
        } else if (c == u',') {
            thousands = true;
        } else {
            // Text after the digits marks the section, so later placeholders become text.
            if (seenDigit)
                afterDigits = true;
            (seenDigit ? suffix : prefix).append(c);
        }
    }

    const double scale = std::pow(10.0, maxDecimals);
    // Half away from zero; the small nudge absorbs binary noise (2.675 → 2.68).
    const double rounded = std::floor(std::fabs(value) * scale + 0.5 + 1e-9) / scale;
    // QString::number writes a '.' point here, which is why the split below looks for '.'.
    QString text = QString::number(rounded, 'f', maxDecimals);
    QString intPart = text.section(u'.', 0, 0);
    QString fracPart = maxDecimals > 0 ? text.section(u'.', 1, 1) : QString();
    // Optional trailing zeros are trimmed: with "0.0#", 2.50 shows as "2,5".
    while (fracPart.size() > minDecimals && fracPart.endsWith(u'0'))
        fracPart.chop(1);
    // "#.##" shows 0.5 as ",5". A zero integer part is dropped when no '0' asks for it.
    if (intPart == QLatin1String("0") && intZeros == 0)
        intPart.clear();
    while (intPart.size() < intZeros)
        intPart.prepend(u'0');
    if (thousands)
        intPart = groupThousands(intPart);
    QString number = intPart;
    if (!fracPart.isEmpty())
        number += kDecimal + fracPart;
    return prefix + number + suffix;
}

} // namespace

QString DisplayFormat::formatNumber(double value, const QString &pattern)
{
    if (pattern.isEmpty())
        return plainNumber(value);
    const QStringList parts = sections(pattern);
    // The zero section is used only when it is present and non-empty.
    if (value == 0.0 && parts.size() >= 3 && !parts.at(2).isEmpty())
        return formatSection(0.0, parts.at(2));
    // formatSection drops the sign, so the negative section supplies its own marks: "0;(0)" shows
    // -5 as "(5)".
    if (value < 0.0 && parts.size() >= 2 && !parts.at(1).isEmpty())
        return formatSection(value, parts.at(1));
    const QString text = formatSection(value, parts.at(0));
    // A negative value that rounds to zero shows without its sign.
    const bool allZero = !text.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return value < 0.0 && !allZero ? QStringLiteral("-") + text : text;
}

QString DisplayFormat::formatDateTime(const QDateTime &value, const QString &pattern)
{
    if (pattern.isEmpty())
        return plainDateTime(value);
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    const QString p = pattern;
    bool lastWasHour = false;
    // Letters are compared in lower case, and a run of equal letters picks width: "d" is unpadded,
    // while "dd" or longer is zero-padded to two digits.
    for (int i = 0; i < p.size();) {
        const QChar c = p.at(i).toLower();
        int run = 1;
        while (i + run < p.size() && p.at(i + run).toLower() == c)
            ++run;
        auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
        if (c == u'\'' || c == u'"') {
            // Quoted text is copied without its quotes, and an unterminated quote takes the rest
            // of the pattern.
            const int end = p.indexOf(p.at(i), i + 1);
            out += p.mid(i + 1, (end < 0 ? p.size() : end) - i - 1);
            i = end < 0 ? int(p.size()) : end + 1;
            continue;
        }
        if (c == u'd') {
            out += run >= 2 ? two(date.day()) : QString::number(date.day());
        } else if (c == u'm') {
            if (lastWasHour) // "hh:mm" means minutes
                out += run >= 2 ? two(time.minute()) : QString::number(time.minute());
            else
                out += run >= 2 ? two(date.month()) : QString::number(date.month());
        } else if (c == u'y') {
            // One or two y's give a two-digit year (2024 gives "24"), and three or more give the
            // full year.
            out += run <= 2 ? two(date.year() % 100) : QString::number(date.year());
        } else if (c == u'h') {
            out += run >= 2 ? two(time.hour()) : QString::number(time.hour());
        } else if (c == u'n') {
            out += run >= 2 ? two(time.minute()) : QString::number(time.minute());
        } else if (c == u's') {
            out += run >= 2 ? two(time.second()) : QString::number(time.second());
        } else {
            // Any other run, such as "/" or ":", is copied as written.
            out += p.mid(i, run);
        }
        // The hour flag survives ':' and ' ', so "hh:mm" reads m as minutes. Any other run clears
        // it, so the "mm" in "dd/mm" is the month.
        if (c == u'h')
            lastWasHour = true;
        else if (c != u':' && c != u' ')
            lastWasHour = false;
        i += run;
    }
    return out;
}

QString DisplayFormat::plainNumber(double value)
{
    // Fifteen significant digits are used. When that form would need an exponent, six fixed
    // decimals are used instead with the trailing zeros cut, so 1e20 prints in full digits.
    QString text = QString::number(value, 'g', 15);
    if (text.contains(u'e'))
        text = QString::number(value, 'f', 6).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    // 12.5 becomes "12,5".
    return text.replace(u'.', kDecimal);
}

QString DisplayFormat::plainDateTime(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    // A time of exactly midnight shows as the date alone.
    if (value.time() == QTime(0, 0))
        return value.date().toString(QStringLiteral("dd/MM/yyyy"));
    return value.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

bool DisplayFormat::parseNumber(const QString &text, double *value)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Dots are read as grouping only when a comma is present: "1.234,5" becomes 1234.5, but
    // "1.234" stays 1.234.
    if (t.contains(kDecimal)) {
        t.remove(kThousands);
        t.replace(kDecimal, u'.');
    }
    static const QRegularExpression number(
            QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    if (!number.match(t).hasMatch())
        return false;
    bool ok = false;
    *value = t.toDouble(&ok);
    return ok;
}

QDateTime DisplayFormat::parseDateTime(const QString &text)
{
    const QString t = text.trimmed();
    static const QStringList formats{
            QStringLiteral("dd/MM/yyyy"),
            QStringLiteral("d/M/yyyy"),
            QStringLiteral("dd/MM/yyyy HH:mm"),
            QStringLiteral("dd/MM/yyyy HH:mm:ss"),
            QStringLiteral("yyyy-MM-dd"),
            QStringLiteral("yyyy-MM-dd HH:mm:ss"),
            QStringLiteral("yyyy-MM-ddTHH:mm:ss"),
            QStringLiteral("yyyy-MM-dd HH:mm"),
            QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"),
            QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"),
    };
    // Formats are tried in order and the first valid parse wins. "d/M/yyyy" accepts one-digit day
    // and month.
    for (const QString &format : formats) {
        const QDateTime dt = QDateTime::fromString(t, format);
        if (dt.isValid())
            return dt;
    }
    // Text that matches no format yields an invalid QDateTime.
    return {};
}

} // namespace korva::db
