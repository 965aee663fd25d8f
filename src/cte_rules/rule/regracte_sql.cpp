/*
 * A thin front over the rule catalog: each statement and column list is built by
 * RuleCatalog::rule() for the schema the caller names, and only the delete statement is written
 * here by hand.
 */
#include "cte_rules/rule/regracte_sql.h"

#include "cte_rules/rule/rulecatalog.h"

namespace korva::cte_rules {

const QStringList &RegraCTeSql::writtenColumns(IbsCbs ibsCbs)
{
    // Both lists are built once, on the first call, and kept in function-local statics, so the
    // returned reference stays valid until the program exits and callers may hold it.
    static const QStringList without = RuleCatalog::rule().columnNames(IbsCbs::Absent);
    static const QStringList with = RuleCatalog::rule().columnNames(IbsCbs::Present);
    return ibsCbs == IbsCbs::Present ? with : without;
}

const QStringList &RegraCTeSql::rateColumns(IbsCbs ibsCbs)
{
    static const QStringList without = RuleCatalog::rule().columnNames(IbsCbs::Absent,
                                                                       ColumnKind::Rate);
    static const QStringList with = RuleCatalog::rule().columnNames(IbsCbs::Present,
                                                                    ColumnKind::Rate);
    return ibsCbs == IbsCbs::Present ? with : without;
}

QStringList RegraCTeSql::listQuery(IbsCbs ibsCbs, VersionTable versions)
{
    return RuleCatalog::rule().listQuery(ibsCbs, versions);
}

QString RegraCTeSql::insertStatement(IbsCbs ibsCbs)
{
    return RuleCatalog::rule().insertStatement(ibsCbs);
}

QString RegraCTeSql::insertWithNewKeyStatement(IbsCbs ibsCbs)
{
    // The key's position takes the sequence's next value instead of the :ID_CTE_REGRA parameter,
    // so the database numbers each row as it goes in, e.g. KORVA_FIS.SQ_CTE_REGRA.NEXTVAL.
    return RuleCatalog::rule().insertStatement(ibsCbs, sequenceName() + QStringLiteral(".NEXTVAL"));
}

QString RegraCTeSql::modifyStatement(IbsCbs ibsCbs)
{
    return RuleCatalog::rule().modifyStatement(ibsCbs);
}

QString RegraCTeSql::deleteStatement()
{
    // The row is found through :OLD_ID_CTE_REGRA, the same key parameter the modify statement
    // uses.
    return QStringLiteral(
            "delete /*PRG# 9105*/ from KORVA_FIS.CTE_REGRA where ID_CTE_REGRA = :OLD_ID_CTE_REGRA");
}

} // namespace korva::cte_rules
