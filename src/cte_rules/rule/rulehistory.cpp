/*
 * Reads a rule's change log from KORVA_FIS.CTE_REGRA_HISTORICO on the module's connection. It can
 * probe whether the table exists, list one rule's changes, and list the rules whose deletion was
 * logged and which no longer exist. The per-rule read turns each row into a RuleChange with values
 * as text, then sorts again so that the columns of each change follow the insert statement's
 * column order. The version start is selected only where RuleVersions finds the version view;
 * otherwise it is selected as a null.
 */
#include "cte_rules/rule/rulehistory.h"

#include "cte_rules/rule/regracte_sql.h"
#include "cte_rules/rule/ruleversions.h"
#include "db/dberror.h"
#include "db/field.h"
#include "db/modulequery.h"

#include <algorithm>

namespace korva::cte_rules {

namespace {

// Columns of the rule in the insert statement's order; others after them.
int columnOrder(const QString &column)
{
    // Unknown columns, including the empty column of an insert row, all share the position past
    // the end, so they sort after the known ones and keep their relative order.
    const qsizetype at = RegraCTeSql::writtenColumns(IbsCbs::Present).indexOf(column);
    return at >= 0 ? int(at) : int(RegraCTeSql::writtenColumns(IbsCbs::Present).size());
}

QVariant valueOf(const db::Field &field)
{
    // A null stays an invalid QVariant, distinct from an empty string, so "(empty)" and "no value"
    // remain two cases.
    return field.IsNull() ? QVariant() : QVariant(field.AsString());
}

} // namespace

bool RuleHistory::inHostSchema()
{
    // The select never returns a row; only whether it opens without error tells that the table and
    // these columns exist.
    db::ModuleQuery probe(
            {QStringLiteral(
                     "select /*PRG# 9105*/ ID_CTE_REGRA, NUMERO_ALTERACAO, DATA_HORA, USUARIO, "
                     "TIPO, COLUNA, VALOR_ANTERIOR, VALOR_NOVO"),
             QStringLiteral("  from KORVA_FIS.CTE_REGRA_HISTORICO where 1 = 0")});
    try {
        probe.Open();
    } catch (const db::DbError &) {
        // Any database error here, not only a missing table, is read as no history.
        return false;
    }
    return true;
}

std::vector<RuleChange> RuleHistory::of(qint64 ruleId)
{
    // A history from before versions has no start to read.
    db::ModuleQuery query(
            {QStringLiteral(
                     "select /*PRG# 9105*/ NUMERO_ALTERACAO, DATA_HORA, USUARIO, TIPO, COLUNA,"),
             QStringLiteral("       VALOR_ANTERIOR, VALOR_NOVO, %1")
                     .arg(RuleVersions::inHostSchema()
                                  ? QStringLiteral("DATA_INICIO_VIGENCIA")
                                  : QStringLiteral("NULL DATA_INICIO_VIGENCIA")),
             QStringLiteral("  from KORVA_FIS.CTE_REGRA_HISTORICO"),
             QStringLiteral(" where ID_CTE_REGRA = :ID_CTE_REGRA"),
             QStringLiteral(" order by NUMERO_ALTERACAO desc")});
    query.ParamByName(QStringLiteral("ID_CTE_REGRA")).setAsInteger(ruleId);
    query.Open();
    std::vector<RuleChange> changes;
    // RecordCount only sizes the reservation; the loop reads until Eof.
    changes.reserve(std::size_t(query.RecordCount()));
    for (query.First(); !query.Eof(); query.Next()) {
        RuleChange change;
        change.number = query.Fields(0).AsInteger();
        change.when = query.Fields(1).AsDateTime();
        change.user = query.Fields(2).AsString();
        // An empty kind becomes a null QChar instead of indexing an empty string.
        change.kind = query.Fields(3).AsString().isEmpty() ? QChar()
                                                           : query.Fields(3).AsString().at(0);
        change.column = query.Fields(4).AsString();
        change.before = valueOf(query.Fields(5));
        change.after = valueOf(query.Fields(6));
        // Stays a null date when the column was selected as NULL, as well as for a change of the
        // rule itself.
        if (!query.Fields(7).IsNull())
            change.versionStart = query.Fields(7).AsDateTime().date();
        changes.push_back(change);
    }
    // The query already orders by change number. The sort keeps that order and ranks the columns
    // within one change by columnOrder, so change 7 with columns at positions 5 and 2 lists
    // position 2 first.
    std::stable_sort(changes.begin(), changes.end(), [](const RuleChange &a, const RuleChange &b) {
        if (a.number != b.number)
            return a.number > b.number;
        return columnOrder(a.column) < columnOrder(b.column);
    });
    return changes;
}

std::vector<DeletedRule> RuleHistory::deletedRules()
{
    // A deletion is logged with one row per column. Picking its DESCRICAO row gives one row per
    // deleted rule, with the description it had, and the not exists leaves out ids that are in
    // CTE_REGRA.
    db::ModuleQuery query(
            {QStringLiteral("select /*PRG# 9105*/ H.ID_CTE_REGRA, H.VALOR_ANTERIOR, H.DATA_HORA"),
             QStringLiteral("  from KORVA_FIS.CTE_REGRA_HISTORICO H"),
             QStringLiteral(" where H.TIPO = 'D' and H.COLUNA = 'DESCRICAO'"),
             QStringLiteral("   and not exists (select 1 from KORVA_FIS.CTE_REGRA C"),
             QStringLiteral("                    where C.ID_CTE_REGRA = H.ID_CTE_REGRA)"),
             QStringLiteral(" order by H.NUMERO_ALTERACAO desc")});
    query.Open();
    std::vector<DeletedRule> rules;
    for (query.First(); !query.Eof(); query.Next())
        rules.push_back({query.Fields(0).AsInteger(),
                         query.Fields(1).AsString(),
                         query.Fields(2).AsDateTime()});
    return rules;
}

} // namespace korva::cte_rules
