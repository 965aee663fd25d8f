#pragma once

#include <QString>
#include <QStringList>

namespace korva::cte_rules {

// Whether the host's schema has the IBS/CBS tables and rule columns; a
// schema without them is read and written as before.
enum class IbsCbs { Absent, Present };

// Whether the host's schema keeps versions of the rules (values that take
// effect on a later day); without them the list shows no next version.
enum class VersionTable { Absent, Present };

// Statements of the CT-e rule record, in the host's dialect. The list query
// selects over a parenthesised inner select so that the clauses the list
// machinery appends (filter, ORDER BY) may name the description columns.
struct RegraCTeSql
{
    // With versions, each rule's next version start as PROXIMA_VIGENCIA.
    static QStringList listQuery(IbsCbs ibsCbs = IbsCbs::Present,
                                 VersionTable versions = VersionTable::Absent);
    static QString insertStatement(IbsCbs ibsCbs = IbsCbs::Present);
    // The same, the key drawn from the rule sequence as each row goes in.
    static QString insertWithNewKeyStatement(IbsCbs ibsCbs = IbsCbs::Present);
    static QString modifyStatement(IbsCbs ibsCbs = IbsCbs::Present);
    static QString deleteStatement();

    // The written columns in the order of the insert statement: 33, and the
    // 8 of IBS/CBS after them.
    static const QStringList &writtenColumns(IbsCbs ibsCbs = IbsCbs::Present);
    // The rate columns shown as percentages: 15, and the 6 of IBS/CBS.
    static const QStringList &rateColumns(IbsCbs ibsCbs = IbsCbs::Present);
    static QString rateDisplayFormat() { return QStringLiteral(",0.00,%"); }

    static QString sequenceName() { return QStringLiteral("KORVA_FIS.SQ_CTE_REGRA"); }
};

} // namespace korva::cte_rules
