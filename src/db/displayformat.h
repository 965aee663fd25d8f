#pragma once

#include <QDateTime>
#include <QString>

namespace korva::db {

// Formats numbers and dates the way the module's screens show them:
// Brazilian separators (thousands '.', decimal ','), number patterns with
// '0', '#', '.', ',' and literal text (",0.00,%" → "1.234,50%"), optional
// sections "positive;negative;zero", and date patterns with d, m, yy, h,
// n (minutes), s ("dd/mm/yyyy", "dd/mm/yyyy hh:nn").
class DisplayFormat
{
public:
    static QString formatNumber(double value, const QString &pattern);
    static QString formatDateTime(const QDateTime &value, const QString &pattern);

    // Plain text of a number without a pattern: decimal comma, no
    // thousands separator, no trailing zeros ("12,5").
    static QString plainNumber(double value);
    // "dd/mm/yyyy", followed by " hh:nn:ss" when the time is not midnight.
    static QString plainDateTime(const QDateTime &value);

    // Reads a number typed with either a decimal comma ("1.234,5") or a
    // decimal point ("1234.5"); false when the text is not a number.
    static bool parseNumber(const QString &text, double *value);
    // Reads "dd/mm/yyyy[ hh:nn[:ss]]" and ISO "yyyy-mm-dd[ hh:mm[:ss]]".
    static QDateTime parseDateTime(const QString &text);
};

} // namespace korva::db
