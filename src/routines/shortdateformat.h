#pragma once

#include <QDate>
#include <QString>

namespace korva::routines {

// The module-wide short date format: every date the module turns into text,
// or reads from text, without a format of its own goes through here.
class ShortDateFormat
{
public:
    // The module sets "dd/mm/yyyy" at load (day, month, year).
    static void set(const QString &qtFormat);
    static QString format();

    static QString toText(const QDate &date);
    // An invalid date when the text does not read as a date of the format.
    static QDate toDate(const QString &text);
};

} // namespace korva::routines
