#pragma once

#include "cte_rules/regracte_sql.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace korva::cte_rules {

// A rule file that cannot be written or read as a whole, with the message
// for the user.
class RuleFileError : public std::runtime_error
{
public:
    explicit RuleFileError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The layout of a rule file: a header of the rule's column names, then one
// line per rule; UTF-8, fields split by ';', numbers with a decimal comma,
// codes as text.
struct RuleFile
{
    static constexpr QChar kSeparator = u';';

    // The columns written, in the order of the rule's insert statement.
    static const QStringList &columns(IbsCbs ibsCbs) { return RegraCTeSql::writtenColumns(ibsCbs); }
    // Codes of other tables: text, whatever type their column has.
    static bool isCode(const QString &column);
    // 0 or 1.
    static bool isFlag(const QString &column);
    // The highest value a number column holds (the lowest is 0): rates are
    // NUMBER(7,4), codes NUMBER(4). Narrower ranges are the save's checks.
    static double maximum(const QString &column);

    // A cell a spreadsheet would run as a formula (starting with =, +, -, @,
    // a tab or a carriage return) is written after an apostrophe, and so is
    // one that would otherwise read back without its own; reading removes
    // exactly that apostrophe.
    static QString protectedCell(const QString &value);
    static QString unprotectedCell(const QString &cell);
};

} // namespace korva::cte_rules
