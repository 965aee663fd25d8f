#pragma once

#include <QString>

#include <optional>

class QDate;

namespace korva::framework {

// The only way text typed by a user enters a statement: as a string literal,
// a checked number or a parsed date. Column names come from a query's own
// field list and are written as quoted identifiers.
class SqlLiteral
{
public:
    // 'text' with every single quote doubled.
    static QString text(const QString &value);
    // "NAME" with every double quote doubled.
    static QString identifier(const QString &name);
    // The value itself when it is a plain number (optional minus sign,
    // digits, optional decimal point and digits); nothing otherwise.
    static std::optional<QString> number(const QString &value);
    // A date typed as "dd/mm/yyyy" (one-digit day and month allowed).
    static std::optional<QDate> parseDate(const QString &value);
    // TO_DATE('dd/mm/yyyy', 'DD-MM-YYYY').
    static QString date(const QDate &date);
};

} // namespace korva::framework
