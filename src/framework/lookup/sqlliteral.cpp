/*
 * Turns user-typed text into statement fragments. Text and identifiers go through the dialect's
 * quoting helpers, numbers pass only when their whole text has a plain decimal shape, and dates
 * are parsed from day/month/year and then written as a conversion call.
 */
#include "framework/lookup/sqlliteral.h"

#include "db/dialect/sqlquote.h"

#include <QDate>
#include <QRegularExpression>

namespace korva::framework {

QString SqlLiteral::text(const QString &value)
{
    return db::quotedText(value);
}

QString SqlLiteral::identifier(const QString &name)
{
    return db::quotedIdentifier(name);
}

std::optional<QString> SqlLiteral::number(const QString &value)
{
    // The anchors cover the whole string and no spaces are allowed, so "-12.5" and "7" pass while
    // "1e3", ".5", "5." and " 7" give nullopt.
    static const QRegularExpression plainNumber(QStringLiteral("\\A-?[0-9]+(\\.[0-9]+)?\\z"));
    if (!plainNumber.match(value).hasMatch())
        return std::nullopt;
    return value;
}

std::optional<QDate> SqlLiteral::parseDate(const QString &value)
{
    static const QRegularExpression shape(QStringLiteral("\\A[0-9]{1,2}/[0-9]{1,2}/[0-9]{4}\\z"));
    if (!shape.match(value).hasMatch())
        return std::nullopt;
    const QDate parsed = QDate::fromString(value, QStringLiteral("d/M/yyyy"));
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

QString SqlLiteral::date(const QDate &date)
{
    return QStringLiteral("TO_DATE(%1, 'DD-MM-YYYY')")
            .arg(text(date.toString(QStringLiteral("dd/MM/yyyy"))));
}

} // namespace korva::framework
