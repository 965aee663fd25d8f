#include "routines/shortdateformat.h"

namespace korva::routines {

namespace {
QString &currentFormat()
{
    // Qt spells the month "MM"; this is "dd/mm/yyyy" in the suite's notation.
    static QString format = QStringLiteral("dd/MM/yyyy");
    return format;
}
} // namespace

void ShortDateFormat::set(const QString &qtFormat)
{
    currentFormat() = qtFormat;
}

QString ShortDateFormat::format()
{
    return currentFormat();
}

QString ShortDateFormat::toText(const QDate &date)
{
    return date.isValid() ? date.toString(currentFormat()) : QString();
}

QDate ShortDateFormat::toDate(const QString &text)
{
    return QDate::fromString(text.trimmed(), currentFormat());
}

} // namespace korva::routines
