#pragma once

#include <QString>
#include <QStringList>

namespace korva::cte_rules {

// Statements of the CT-e rule record, in the host's dialect. The list query
// selects over a parenthesised inner select so that the clauses the list
// machinery appends (filter, ORDER BY) may name the description columns.
struct RegraCTeSql
{
    static QStringList listQuery();
    static QString insertStatement();
    static QString modifyStatement();
    static QString deleteStatement();

    // The 33 written columns, in the order of the insert statement.
    static const QStringList &writtenColumns();
    // The 15 rate columns shown as percentages.
    static const QStringList &rateColumns();
    static QString rateDisplayFormat() { return QStringLiteral(",0.00,%"); }

    static QString sequenceName() { return QStringLiteral("KORVA_FIS.SQ_CTE_REGRA"); }
};

} // namespace korva::cte_rules
