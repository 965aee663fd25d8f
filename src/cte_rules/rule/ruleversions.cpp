/*
 * Keeps dated versions of rules in KORVA_FIS.CTE_REGRA_VIGENCIA next to the live rule in
 * CTE_REGRA, and logs each change to a future version in the rule history. RuleVersions reads
 * versions, records today's copy after a save or for rules without one, schedules or removes
 * versions that start after today, and applyDue copies the versions whose day has come into the
 * rule within one transaction. VersionBatch schedules many rules for one start day with statements
 * prepared once and one user, moment and history number, so the batch logs as a single change.
 * Dates pass as yyyy-MM-dd text that TO_DATE turns into server dates.
 */
#include "cte_rules/rule/ruleversions.h"

#include "cte_rules/rule/rulecatalog.h"
#include "cte_rules/rule/versiontexts.h"
#include "db/dberror.h"
#include "db/field.h"
#include "db/database.h"
#include "db/databasealias.h"
#include "db/dialect/sqldialect.h"
#include "db/modulequery.h"
#include "db/statementrunner.h"
#include "db/transactionguard.h"

#include <QSet>

#include <memory>

namespace korva::cte_rules {

namespace {

// The client-side form that matches 'YYYY-MM-DD' in dayParam; the two must change together.
const QString kDay = QStringLiteral("yyyy-MM-dd");

// A date as the statements take it: text turned into the server's date.
QString dayParam(const QString &name)
{
    // Returns SQL text, not a value: callers put it into a statement and bind the named parameter
    // with dayText, so dayParam("DIA") gives TO_DATE(:DIA, 'YYYY-MM-DD').
    return QStringLiteral("TO_DATE(:%1, 'YYYY-MM-DD')").arg(name);
}

QString dayText(const QDate &day)
{
    return day.toString(kDay);
}

QVariant valueOf(const db::Field &field)
{
    // Keeps the field's typed value, so doubles stay doubles until historyText formats them.
    return field.IsNull() ? QVariant() : field.Value();
}

// A value as the history keeps it: text, numbers without trailing zeros.
QVariant historyText(const QVariant &value)
{
    if (value.isNull())
        return {};
    // Fifteen significant digits in the shortest form: 12.50 becomes "12.5" and 5.0 becomes "5",
    // so a double and an integer 5 read the same as text.
    if (value.metaType().id() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

QVariantMap readValues(db::Query &query, const QStringList &columns)
{
    QVariantMap values;
    for (const QString &column : columns)
        values.insert(column, valueOf(query.FieldByName(column)));
    return values;
}

// The values of one row of the version table that `condition` picks.
QVariantMap versionRow(qint64 ruleId, const QString &condition, const QString &day, IbsCbs ibsCbs)
{
    // Both callers build the condition around dayParam("DIA"), the parameter bound below.
    const QStringList columns = RuleVersions::columns(ibsCbs);
    db::ModuleQuery query(
            {QStringLiteral("select /*PRG# 9105*/ %1").arg(columns.join(QStringLiteral(", "))),
             QStringLiteral("  from KORVA_FIS.CTE_REGRA_VIGENCIA"),
             QStringLiteral(" where ID_CTE_REGRA = :ID_CTE_REGRA and %1").arg(condition)});
    query.ParamByName(QStringLiteral("ID_CTE_REGRA")).setAsInteger(ruleId);
    query.ParamByName(QStringLiteral("DIA")).setAsString(day);
    query.Open();
    // No matching row gives an empty map, which callers take to mean no such version.
    if (query.Eof())
        return {};
    return readValues(query, columns);
}

qint64 nextHistoryNumber()
{
    // Draws from the history sequence; one number is shared by all rows of one logged change.
    db::ModuleQuery query({QStringLiteral(
            "select /*PRG# 9105*/ KORVA_FIS.SQ_CTE_REGRA_HISTORICO.NEXTVAL from DUAL")});
    query.Open();
    return query.Fields(0).AsInteger();
}

// What the history records of a change to a version not yet in force: one
// row per column whose value differs (all of them where one side is
// empty), or one without a column when none does.
void recordVersionChange(qint64 ruleId,
                         const QDate &start,
                         QChar kind,
                         const QVariantMap &before,
                         const QVariantMap &after,
                         const QStringList &columns)
{
    // One number for the whole change, so its column rows group together when RuleHistory::of
    // reads them.
    const qint64 number = nextHistoryNumber();
    db::ModuleQuery insert(
            {QStringLiteral("insert /*PRG# 9105*/ into KORVA_FIS.CTE_REGRA_HISTORICO"),
             QStringLiteral("  (ID_CTE_REGRA, NUMERO_ALTERACAO, DATA_HORA, USUARIO, TIPO, COLUNA,"),
             QStringLiteral("   VALOR_ANTERIOR, VALOR_NOVO, DATA_INICIO_VIGENCIA)"),
             QStringLiteral("values (:ID_CTE_REGRA, :NUMERO, SYSDATE, USER, :TIPO, :COLUNA,"),
             QStringLiteral("   :ANTERIOR, :NOVO, %1)").arg(dayParam(QStringLiteral("INICIO")))});
    // Every parameter is set on each call, because the same statement runs once per logged column.
    auto write = [&](const QVariant &column, const QVariant &old, const QVariant &now) {
        insert.ParamByName(QStringLiteral("ID_CTE_REGRA")).setAsInteger(ruleId);
        insert.ParamByName(QStringLiteral("NUMERO")).setAsInteger(number);
        insert.ParamByName(QStringLiteral("TIPO")).setAsString(QString(kind));
        insert.ParamByName(QStringLiteral("COLUNA")).setValue(column);
        insert.ParamByName(QStringLiteral("ANTERIOR")).setValue(old);
        insert.ParamByName(QStringLiteral("NOVO")).setValue(now);
        insert.ParamByName(QStringLiteral("INICIO")).setAsString(dayText(start));
        insert.ExecSQL();
    };
    bool wrote = false;
    for (const QString &column : columns) {
        const QVariant old = historyText(before.value(column));
        const QVariant now = historyText(after.value(column));
        // Compared as history text, so a difference of type alone, such as 5 against 5.0, logs
        // nothing.
        if (old == now)
            continue;
        write(column, old, now);
        wrote = true;
    }
    // With no differing column, one row with a null column and null values still logs that the
    // change happened.
    if (!wrote)
        write(QVariant(), QVariant(), QVariant());
}

// The values as the rule would hold them after a modify.
QVariantMap asWritten(const QVariantMap &values, IbsCbs ibsCbs)
{
    QVariantMap written;
    for (const QString &column : RuleVersions::columns(ibsCbs)) {
        const RuleColumn *known = RuleCatalog::rule().find(column);
        // Each value goes through the rule's modify conversion, so a version holds what a save of
        // the same values would write to the rule.
        written.insert(column, RuleCatalog::writtenOnModify(*known, values.value(column)));
    }
    return written;
}

void bindValues(db::Query &query, const QVariantMap &values, const QStringList &columns)
{
    // A column that is absent from values binds as null.
    for (const QString &column : columns)
        query.ParamByName(column).setValue(values.value(column));
}

// Today's version of the rules `condition` picks: what each rule holds.
void copyRulesInForce(const QString &condition, const QString &today, IbsCbs ibsCbs)
{
    // The same column list on both sides of the insert select keeps the version's columns lined up
    // with the rule's by position.
    const QString list = RuleVersions::columns(ibsCbs).join(QStringLiteral(", "));
    // Copies the rows on the server. Application number 0 and the current time mark these versions
    // as already applied, so applyDue, which claims only rows with a null number, never picks them
    // up.
    db::ModuleQuery insert(
            {QStringLiteral("insert /*PRG# 9105*/ into KORVA_FIS.CTE_REGRA_VIGENCIA"),
             QStringLiteral("  (ID_CTE_REGRA, DATA_INICIO_VIGENCIA, %1,").arg(list),
             QStringLiteral("   USUARIO_CRIACAO, DATA_HORA_CRIACAO, NUMERO_APLICACAO, "
                            "DATA_HORA_APLICACAO)"),
             QStringLiteral("select R.ID_CTE_REGRA, %1, %2, USER, SYSDATE, 0, SYSDATE")
                     .arg(dayParam(QStringLiteral("HOJE")), list),
             QStringLiteral("  from KORVA_FIS.CTE_REGRA R where %1").arg(condition)});
    insert.ParamByName(QStringLiteral("HOJE")).setAsString(today);
    insert.ExecSQL();
}

void refuseUnlessAfterToday(const QDate &start, VersionText refusal)
{
    // A start equal to today is refused as well; a version must begin strictly after the server's
    // date.
    if (start <= RuleVersions::today())
        throw RuleVersionRefusal(versionText(refusal));
}

} // namespace

bool RuleVersions::inHostSchema()
{
    // Probes the version view, not the table; a database that has the view counts as keeping
    // versions.
    db::ModuleQuery probe(
            {QStringLiteral("select /*PRG# 9105*/ ID_CTE_REGRA, DATA_INICIO_VIGENCIA, "
                            "DATA_FIM_VIGENCIA"),
             QStringLiteral("  from KORVA_FIS.V_CTE_REGRA_VIGENCIA where 1 = 0")});
    try {
        probe.Open();
    } catch (const db::DbError &) {
        return false;
    }
    return true;
}

QStringList RuleVersions::columns(IbsCbs ibsCbs)
{
    QStringList names = RuleCatalog::rule().columnNames(ibsCbs);
    // The key identifies the rule and is not a versioned value, so it is left out of every value
    // list, comparison and log.
    names.removeAll(QStringLiteral("ID_CTE_REGRA"));
    return names;
}

bool RuleVersions::sameValues(const QVariantMap &a, const QVariantMap &b, IbsCbs ibsCbs)
{
    // Both sides go through the modify conversion first, so values that a save would write the
    // same way compare equal even when given differently.
    const QVariantMap left = asWritten(a, ibsCbs);
    const QVariantMap right = asWritten(b, ibsCbs);
    for (const QString &column : columns(ibsCbs))
        if (historyText(left.value(column)) != historyText(right.value(column)))
            return false;
    return true;
}

QDate RuleVersions::today()
{
    // The server's date, so every session agrees on today whatever the client's clock says.
    db::ModuleQuery query({QStringLiteral("select /*PRG# 9105*/ SYSDATE from DUAL")});
    query.Open();
    return query.Fields(0).AsDateTime().date();
}

std::vector<RuleVersion> RuleVersions::of(qint64 ruleId)
{
    db::ModuleQuery query(
            {QStringLiteral("select /*PRG# 9105*/ DATA_INICIO_VIGENCIA, DATA_FIM_VIGENCIA,"),
             QStringLiteral("       USUARIO_CRIACAO, DATA_HORA_CRIACAO, NUMERO_APLICACAO"),
             QStringLiteral("  from KORVA_FIS.V_CTE_REGRA_VIGENCIA"),
             QStringLiteral(" where ID_CTE_REGRA = :ID_CTE_REGRA"),
             QStringLiteral(" order by DATA_INICIO_VIGENCIA")});
    query.ParamByName(QStringLiteral("ID_CTE_REGRA")).setAsInteger(ruleId);
    query.Open();
    std::vector<RuleVersion> versions;
    for (query.First(); !query.Eof(); query.Next()) {
        RuleVersion version;
        version.start = query.Fields(0).AsDateTime().date();
        // A null end stays a null QDate: the version has no end yet.
        if (!query.Fields(1).IsNull())
            version.end = query.Fields(1).AsDateTime().date();
        version.createdBy = query.Fields(2).AsString();
        version.createdOn = query.Fields(3).AsDateTime();
        // Any application number counts, including the 0 given to copies of the rule in force.
        version.applied = !query.Fields(4).IsNull();
        versions.push_back(version);
    }
    return versions;
}

QVariantMap RuleVersions::values(qint64 ruleId, const QDate &start, IbsCbs ibsCbs)
{
    return versionRow(ruleId,
                      QStringLiteral("DATA_INICIO_VIGENCIA = %1")
                              .arg(dayParam(QStringLiteral("DIA"))),
                      dayText(start),
                      ibsCbs);
}

QVariantMap RuleVersions::valuesOn(qint64 ruleId, const QDate &day, IbsCbs ibsCbs)
{
    // Takes the version with the latest start on or before day: with versions from the 1st and the
    // 10th, the 5th gives the values of the 1st. The map is empty when no version starts that
    // early.
    return versionRow(ruleId,
                      QStringLiteral("DATA_INICIO_VIGENCIA = (select max(W.DATA_INICIO_VIGENCIA)"
                                     " from KORVA_FIS.CTE_REGRA_VIGENCIA W"
                                     " where W.ID_CTE_REGRA = :ID_CTE_REGRA and"
                                     " W.DATA_INICIO_VIGENCIA <= %1)")
                              .arg(dayParam(QStringLiteral("DIA"))),
                      dayText(day),
                      ibsCbs);
}

void RuleVersions::recordSave(qint64 ruleId, IbsCbs ibsCbs)
{
    // Replaces today's version instead of adding a second one with the same start, so saving twice
    // in a day leaves one version holding the latest values.
    const QString today = dayText(RuleVersions::today());
    db::ModuleQuery remove(
            {QStringLiteral("delete /*PRG# 9105*/ from KORVA_FIS.CTE_REGRA_VIGENCIA"),
             QStringLiteral(" where ID_CTE_REGRA = :ID_CTE_REGRA"),
             QStringLiteral("   and DATA_INICIO_VIGENCIA = %1")
                     .arg(dayParam(QStringLiteral("HOJE")))});
    remove.ParamByName(QStringLiteral("ID_CTE_REGRA")).setAsInteger(ruleId);
    remove.ParamByName(QStringLiteral("HOJE")).setAsString(today);
    remove.ExecSQL();
    // The id goes into the condition as digits, because copyRulesInForce takes a condition with no
    // parameters of its own.
    copyRulesInForce(QStringLiteral("R.ID_CTE_REGRA = %1").arg(ruleId), today, ibsCbs);
}

void RuleVersions::recordNewRules(IbsCbs ibsCbs)
{
    // Only rules with no version at all get one, so running this again adds nothing.
    copyRulesInForce(QStringLiteral("not exists (select 1 from KORVA_FIS.CTE_REGRA_VIGENCIA V"
                                    " where V.ID_CTE_REGRA = R.ID_CTE_REGRA)"),
                     dayText(RuleVersions::today()),
                     ibsCbs);
}

void RuleVersions::schedule(qint64 ruleId,
                            const QDate &start,
                            const QVariantMap &values,
                            IbsCbs ibsCbs)
{
    // The refusal comes before any read or write.
    refuseUnlessAfterToday(start, VersionText::StartsBeforeToday);
    const QStringList names = columns(ibsCbs);
    const QVariantMap written = asWritten(values, ibsCbs);
    // A version already on that exact start decides between insert and update, and it is also the
    // before side of the log.
    const QVariantMap existing = RuleVersions::values(ruleId, start, ibsCbs);

    QStringList assignments;
    QStringList params;
    for (const QString &column : names) {
        // Parameters are named after their columns, so bindValues serves both the insert and the
        // update form.
        assignments << QStringLiteral("%1 = :%1").arg(column);
        params << QStringLiteral(":") + column;
    }
    std::unique_ptr<db::ModuleQuery> write;
    if (existing.isEmpty()) {
        write = std::make_unique<db::ModuleQuery>(
                QStringList{QStringLiteral(
                                    "insert /*PRG# 9105*/ into KORVA_FIS.CTE_REGRA_VIGENCIA"),
                            QStringLiteral("  (ID_CTE_REGRA, DATA_INICIO_VIGENCIA, %1,")
                                    .arg(names.join(QStringLiteral(", "))),
                            QStringLiteral("   USUARIO_CRIACAO, DATA_HORA_CRIACAO)"),
                            QStringLiteral("values (:ID_CTE_REGRA, %1, %2, USER, SYSDATE)")
                                    .arg(dayParam(QStringLiteral("INICIO")),
                                         params.join(QStringLiteral(", ")))});
    } else {
        write = std::make_unique<db::ModuleQuery>(
                QStringList{QStringLiteral(
                                    "update /*PRG# 9105*/ KORVA_FIS.CTE_REGRA_VIGENCIA set %1")
                                    .arg(assignments.join(QStringLiteral(", "))),
                            QStringLiteral(" where ID_CTE_REGRA = :ID_CTE_REGRA"),
                            QStringLiteral("   and DATA_INICIO_VIGENCIA = %1")
                                    .arg(dayParam(QStringLiteral("INICIO")))});
    }
    write->ParamByName(QStringLiteral("ID_CTE_REGRA")).setAsInteger(ruleId);
    write->ParamByName(QStringLiteral("INICIO")).setAsString(dayText(start));
    bindValues(*write, written, names);
    write->ExecSQL();

    // A new version logs against the values in force the day before it starts, so a version from
    // the 10th compares with what holds on the 9th; with none in force, every column with a value
    // logs. An edited version logs against its own previous values.
    if (existing.isEmpty())
        recordVersionChange(ruleId,
                            start,
                            QLatin1Char('N'),
                            valuesOn(ruleId, start.addDays(-1), ibsCbs),
                            written,
                            names);
    else
        recordVersionChange(ruleId, start, QLatin1Char('A'), existing, written, names);
}

void RuleVersions::remove(qint64 ruleId, const QDate &start, IbsCbs ibsCbs)
{
    // A version that has already started is refused, and a version that does not exist is a silent
    // no-op.
    refuseUnlessAfterToday(start, VersionText::AlreadyStarted);
    const QVariantMap existing = values(ruleId, start, ibsCbs);
    if (existing.isEmpty())
        return;
    db::ModuleQuery remove(
            {QStringLiteral("delete /*PRG# 9105*/ from KORVA_FIS.CTE_REGRA_VIGENCIA"),
             QStringLiteral(" where ID_CTE_REGRA = :ID_CTE_REGRA"),
             QStringLiteral("   and DATA_INICIO_VIGENCIA = %1")
                     .arg(dayParam(QStringLiteral("INICIO")))});
    remove.ParamByName(QStringLiteral("ID_CTE_REGRA")).setAsInteger(ruleId);
    remove.ParamByName(QStringLiteral("INICIO")).setAsString(dayText(start));
    remove.ExecSQL();
    QVariantMap none;
    // The after side is all nulls, so every column that had a value logs as removed.
    for (const QString &column : existing.keys())
        none.insert(column, QVariant());
    recordVersionChange(ruleId, start, QLatin1Char('X'), existing, none, columns(ibsCbs));
}

int RuleVersions::applyDue(IbsCbs ibsCbs)
{
    const QStringList names = columns(ibsCbs);
    // A trivial query, used only to reach the module's database for the transaction guard.
    db::ModuleQuery probe({QStringLiteral("select /*PRG# 9105*/ 1 from DUAL")});
    // Everything below runs in one transaction, and both return paths commit it.
    db::TransactionGuard transaction(probe.database());
    // The run's number comes first: drawing it writes, so that on the
    // embedded file this run holds the write lock before it looks.
    const qint64 run = nextHistoryNumber();
    const QString today = dayText(RuleVersions::today());
    // Claims for this run every unapplied version due by today at once, several per rule included,
    // so a later run sees none of them.
    db::ModuleQuery mark(
            {QStringLiteral("update /*PRG# 9105*/ KORVA_FIS.CTE_REGRA_VIGENCIA"),
             QStringLiteral("   set NUMERO_APLICACAO = :RUN, DATA_HORA_APLICACAO = SYSDATE"),
             QStringLiteral(" where NUMERO_APLICACAO is null"),
             QStringLiteral("   and DATA_INICIO_VIGENCIA <= %1")
                     .arg(dayParam(QStringLiteral("HOJE")))});
    mark.ParamByName(QStringLiteral("RUN")).setAsInteger(run);
    mark.ParamByName(QStringLiteral("HOJE")).setAsString(today);
    mark.ExecSQL();
    // Nothing is due: commit the empty transaction and report zero.
    if (mark.RowsAffected() == 0) {
        transaction.commit();
        return 0;
    }

    // Per rule, the latest version this run marked, unless the rule already
    // holds one that starts as late (a save on that day).
    QStringList versionColumns;
    QStringList ruleColumns;
    for (const QString &column : names) {
        versionColumns << QStringLiteral("V.") + column;
        ruleColumns << QStringLiteral("R.%1 R_%1").arg(column);
    }
    // The rule's columns come back as R_ plus the column name, so both sides of each column sit on
    // one row. A rule with marked versions from the 3rd and the 5th applies only the one from the
    // 5th.
    db::ModuleQuery due(
            {QStringLiteral("select /*PRG# 9105*/ V.ID_CTE_REGRA, V.DATA_INICIO_VIGENCIA, "
                            "V.USUARIO_CRIACAO, %1,")
                     .arg(versionColumns.join(QStringLiteral(", "))),
             QStringLiteral("       %1").arg(ruleColumns.join(QStringLiteral(", "))),
             QStringLiteral("  from KORVA_FIS.CTE_REGRA_VIGENCIA V"),
             QStringLiteral("  join KORVA_FIS.CTE_REGRA R on R.ID_CTE_REGRA = V.ID_CTE_REGRA"),
             QStringLiteral(" where V.NUMERO_APLICACAO = :RUN"),
             QStringLiteral("   and not exists (select 1 from KORVA_FIS.CTE_REGRA_VIGENCIA L"),
             QStringLiteral("                    where L.ID_CTE_REGRA = V.ID_CTE_REGRA"),
             QStringLiteral("                      and L.NUMERO_APLICACAO is not null"),
             QStringLiteral("                      and L.DATA_INICIO_VIGENCIA > "
                            "V.DATA_INICIO_VIGENCIA)")});
    due.ParamByName(QStringLiteral("RUN")).setAsInteger(run);
    due.Open();

    QStringList assignments;
    for (const QString &column : names)
        assignments << QStringLiteral("%1 = :%1").arg(column);
    // Prepared once and run for each due row that differs from its rule.
    db::ModuleQuery update({QStringLiteral("update /*PRG# 9105*/ KORVA_FIS.CTE_REGRA set %1")
                                    .arg(assignments.join(QStringLiteral(", "))),
                            QStringLiteral(" where ID_CTE_REGRA = :ID_CTE_REGRA")});
    // The change the rule's own history just recorded is this version
    // taking effect, in the name of whoever scheduled it.
    db::ModuleQuery relabel(
            {QStringLiteral("update /*PRG# 9105*/ KORVA_FIS.CTE_REGRA_HISTORICO"),
             QStringLiteral("   set TIPO = 'V', USUARIO = :USUARIO, DATA_INICIO_VIGENCIA = %1")
                     .arg(dayParam(QStringLiteral("INICIO"))),
             QStringLiteral(" where ID_CTE_REGRA = :ID_CTE_REGRA"),
             QStringLiteral("   and NUMERO_ALTERACAO = (select max(H.NUMERO_ALTERACAO)"),
             QStringLiteral("         from KORVA_FIS.CTE_REGRA_HISTORICO H"),
             QStringLiteral("        where H.ID_CTE_REGRA = :ID_CTE_REGRA)")});
    // A version that changes nothing fires no update, so there is no new history row to relabel;
    // this inserts a row without a column to log the version taking effect.
    db::ModuleQuery unchanged(
            {QStringLiteral("insert /*PRG# 9105*/ into KORVA_FIS.CTE_REGRA_HISTORICO"),
             QStringLiteral("  (ID_CTE_REGRA, NUMERO_ALTERACAO, DATA_HORA, USUARIO, TIPO,"
                            " DATA_INICIO_VIGENCIA)"),
             QStringLiteral("values (:ID_CTE_REGRA, KORVA_FIS.SQ_CTE_REGRA_HISTORICO.NEXTVAL,"
                            " SYSDATE, :USUARIO, 'V', %1)")
                     .arg(dayParam(QStringLiteral("INICIO")))});
    int applied = 0;
    for (due.First(); !due.Eof(); due.Next()) {
        const qint64 id = due.FieldByName(QStringLiteral("ID_CTE_REGRA")).AsInteger();
        const QString start = dayText(
                due.FieldByName(QStringLiteral("DATA_INICIO_VIGENCIA")).AsDateTime().date());
        const QString by = due.FieldByName(QStringLiteral("USUARIO_CRIACAO")).AsString();
        bool differs = false;
        for (const QString &column : names) {
            const QVariant version = valueOf(due.FieldByName(column));
            update.ParamByName(column).setValue(version);
            // Compared as history text, as sameValues does. Every column is still bound after a
            // difference is found, because the short-circuit skips only the comparison.
            differs = differs
                      || historyText(version)
                                 != historyText(
                                         valueOf(due.FieldByName(QStringLiteral("R_") + column)));
        }
        // The relabel must run after the update, because it rewrites the rule's newest history
        // row.
        db::Query &record = differs ? static_cast<db::Query &>(relabel) : unchanged;
        if (differs) {
            update.ParamByName(QStringLiteral("ID_CTE_REGRA")).setAsInteger(id);
            update.ExecSQL();
        }
        record.ParamByName(QStringLiteral("ID_CTE_REGRA")).setAsInteger(id);
        record.ParamByName(QStringLiteral("USUARIO")).setAsString(by);
        record.ParamByName(QStringLiteral("INICIO")).setAsString(start);
        record.ExecSQL();
        // Counts every version applied, whether or not it changed the rule.
        ++applied;
    }
    transaction.commit();
    return applied;
}

std::unique_ptr<db::Query> RuleVersions::allValuesOn(const QDate &day, IbsCbs ibsCbs)
{
    // The version in force on day for every rule that has one, ordered by id; the caller owns the
    // open query.
    auto query = std::make_unique<db::ModuleQuery>(QStringList{
            QStringLiteral("select /*PRG# 9105*/ V.ID_CTE_REGRA, %1")
                    .arg(columns(ibsCbs).join(QStringLiteral(", "))),
            QStringLiteral("  from KORVA_FIS.CTE_REGRA_VIGENCIA V"),
            QStringLiteral(" where V.DATA_INICIO_VIGENCIA = (select max(W.DATA_INICIO_VIGENCIA)"),
            QStringLiteral("          from KORVA_FIS.CTE_REGRA_VIGENCIA W"),
            QStringLiteral("         where W.ID_CTE_REGRA = V.ID_CTE_REGRA"),
            QStringLiteral("           and W.DATA_INICIO_VIGENCIA <= %1)")
                    .arg(dayParam(QStringLiteral("DIA"))),
            QStringLiteral(" order by V.ID_CTE_REGRA")});
    query->ParamByName(QStringLiteral("DIA")).setAsString(dayText(day));
    query->Open();
    return query;
}

// The statements of a batch, in the connection's dialect, prepared once.
struct VersionBatch::Statements
{
    // Each statement is written in the Oracle form and passed through the connection's dialect
    // before it is prepared.
    Statements(const QSqlDatabase &connection, const QStringList &versionColumns)
        : insert(connection,
                 translated(connection,
                            QStringLiteral("insert /*PRG# 9105*/ into KORVA_FIS.CTE_REGRA_VIGENCIA "
                                           "(ID_CTE_REGRA, DATA_INICIO_VIGENCIA, %1, "
                                           "USUARIO_CRIACAO, DATA_HORA_CRIACAO) values "
                                           "(:ID_CTE_REGRA, :INICIO, :%2, :USUARIO, :AGORA)")
                                    .arg(versionColumns.join(QStringLiteral(", ")),
                                         versionColumns.join(QStringLiteral(", :")))))
        , update(connection,
                 translated(connection,
                            QStringLiteral("update /*PRG# 9105*/ KORVA_FIS.CTE_REGRA_VIGENCIA set "
                                           "%1 where ID_CTE_REGRA = :ID_CTE_REGRA and "
                                           "DATA_INICIO_VIGENCIA = %2")
                                    .arg(assignments(versionColumns),
                                         dayParam(QStringLiteral("INICIO")))))
        , history(connection,
                  translated(connection,
                             QStringLiteral(
                                     "insert /*PRG# 9105*/ into KORVA_FIS.CTE_REGRA_HISTORICO "
                                     "(ID_CTE_REGRA, NUMERO_ALTERACAO, DATA_HORA, USUARIO, TIPO, "
                                     "COLUNA, VALOR_ANTERIOR, VALOR_NOVO, DATA_INICIO_VIGENCIA) "
                                     "values (:ID_CTE_REGRA, :NUMERO, :AGORA, :USUARIO, :TIPO, "
                                     ":COLUNA, :ANTERIOR, :NOVO, :INICIO)")))
    {}

    static QString translated(const QSqlDatabase &connection, const QString &oracle)
    {
        // Only the first statement of the translation is kept; each text given here is a single
        // statement.
        return db::SqlDialect::statements(oracle, connection).value(0);
    }
    static QString assignments(const QStringList &versionColumns)
    {
        QStringList list;
        for (const QString &name : versionColumns)
            list << QStringLiteral("%1 = :%1").arg(name);
        return list.join(QStringLiteral(", "));
    }

    db::PreparedStatement insert;
    db::PreparedStatement update;
    db::PreparedStatement history;
    QStringList names;
    // The catalog entry of each name, at the same index, for the modify conversion.
    std::vector<const RuleColumn *> columns;
    // Where each statement takes each of its values from.
    std::vector<int> insertOrder;
    std::vector<int> updateOrder;
    std::vector<int> historyOrder;
    // Rules that already have a version on the batch's start. It is read once and then grows as
    // the batch inserts, so a rule scheduled twice in one batch is updated the second time.
    QSet<qint64> startingThatDay;
    // Read once: the batch is one change, by one user, at one moment.
    QVariant start;
    QVariant user;
    QVariant now;
    qint64 number = 0;
    // A buffer reused for every execution instead of a new vector per row.
    std::vector<QVariant> bound;
};

namespace {

// Positions of a statement's parameters among the version's columns; the
// key, the start and the history's own values come after them.
enum ExtraValue {
    // Negative, while column positions count from zero.
    Key = -1,
    Start = -2,
    Number = -3,
    Kind = -4,
    Column = -5,
    Old = -6,
    New = -7,
    User = -8,
    Moment = -9,
};

std::vector<int> orderOf(const db::PreparedStatement &statement, const QStringList &names)
{
    // Parameters are matched by name: a name listed here takes its extra value, and any other is
    // looked up among the version's columns.
    static const QHash<QString, int> extras = {{QStringLiteral("ID_CTE_REGRA"), Key},
                                               {QStringLiteral("INICIO"), Start},
                                               {QStringLiteral("NUMERO"), Number},
                                               {QStringLiteral("TIPO"), Kind},
                                               {QStringLiteral("COLUNA"), Column},
                                               {QStringLiteral("ANTERIOR"), Old},
                                               {QStringLiteral("NOVO"), New},
                                               {QStringLiteral("USUARIO"), User},
                                               {QStringLiteral("AGORA"), Moment}};
    std::vector<int> order;
    // One entry per parameter, in the order the prepared statement reports them, so binding by
    // position lines up with its placeholders.
    for (const QString &parameter : statement.parameterNames())
        order.push_back(extras.contains(parameter) ? extras.value(parameter)
                                                   : int(names.indexOf(parameter)));
    return order;
}

} // namespace

VersionBatch::VersionBatch(const QDate &start, IbsCbs ibsCbs)
{
    // Refused before anything is prepared or read.
    refuseUnlessAfterToday(start, VersionText::StartsBeforeToday);
    const QStringList names = RuleVersions::columns(ibsCbs);
    m_statements
            = std::make_unique<Statements>(db::Database::byAlias(db::kDatabaseAlias).connection(),
                                           names);
    Statements &s = *m_statements;
    s.names = names;
    for (const QString &name : names)
        s.columns.push_back(RuleCatalog::rule().find(name));
    s.insertOrder = orderOf(s.insert, names);
    s.updateOrder = orderOf(s.update, names);
    s.historyOrder = orderOf(s.history, names);
    // One history number for the whole batch, so every rule's log rows from it carry the same
    // change number.
    s.number = nextHistoryNumber();
    // User, moment and start come from the server in one query, so the batch's rows carry the
    // server's clock and the start as the server's date value.
    db::ModuleQuery session({QStringLiteral("select /*PRG# 9105*/ USER, SYSDATE, %1 from DUAL")
                                     .arg(dayParam(QStringLiteral("INICIO")))});
    session.ParamByName(QStringLiteral("INICIO")).setAsString(dayText(start));
    session.Open();
    s.user = session.Fields(0).Value();
    s.now = session.Fields(1).Value();
    s.start = session.Fields(2).Value();
    // Rules with a version on this start already: for them schedule updates instead of inserting,
    // and logs 'A' instead of 'N'.
    db::ModuleQuery existing({QStringLiteral("select /*PRG# 9105*/ ID_CTE_REGRA"),
                              QStringLiteral("  from KORVA_FIS.CTE_REGRA_VIGENCIA"),
                              QStringLiteral(" where DATA_INICIO_VIGENCIA = %1")
                                      .arg(dayParam(QStringLiteral("INICIO")))});
    existing.ParamByName(QStringLiteral("INICIO")).setAsString(dayText(start));
    existing.Open();
    for (existing.First(); !existing.Eof(); existing.Next())
        s.startingThatDay.insert(existing.Fields(0).AsInteger());
}

// Defined here, where Statements is complete, so the unique_ptr can delete it.
VersionBatch::~VersionBatch() = default;

// values and inForce follow the order of RuleVersions::columns, one entry per column; inForce must
// be at least as long as values.
void VersionBatch::schedule(qint64 ruleId,
                            const std::vector<QVariant> &values,
                            const std::vector<QVariant> &inForce)
{
    Statements &s = *m_statements;
    std::vector<QVariant> written(values.size());
    for (std::size_t c = 0; c < values.size(); ++c)
        written[c] = RuleCatalog::writtenOnModify(*s.columns[c], values[c]);
    const bool replaces = s.startingThatDay.contains(ruleId);
    QVariant column;
    QVariant old;
    QVariant now;
    // Fills the reused buffer from the order table: negative entries take the batch's values or
    // the current log row's column, old and new values; the others take written by column
    // position.
    const auto run = [&](db::PreparedStatement &statement, const std::vector<int> &order) {
        s.bound.resize(order.size());
        for (std::size_t p = 0; p < order.size(); ++p) {
            switch (order[p]) {
            case Key:
                s.bound[p] = ruleId;
                break;
            case Start:
                s.bound[p] = s.start;
                break;
            case Number:
                s.bound[p] = s.number;
                break;
            case Kind:
                // Used only by log rows: 'A' when the rule had a version on this start before this
                // call.
                s.bound[p] = replaces ? QStringLiteral("A") : QStringLiteral("N");
                break;
            case Column:
                s.bound[p] = column;
                break;
            case Old:
                s.bound[p] = old;
                break;
            case New:
                s.bound[p] = now;
                break;
            case User:
                s.bound[p] = s.user;
                break;
            case Moment:
                s.bound[p] = s.now;
                break;
            default:
                s.bound[p] = written[std::size_t(order[p])];
            }
        }
        statement.exec(s.bound);
    };
    if (replaces)
        run(s.update, s.updateOrder);
    else
        run(s.insert, s.insertOrder);
    // Recorded after the write, so a later call for the same rule in this batch updates this
    // version.
    s.startingThatDay.insert(ruleId);
    // As schedule() records it: the columns that differ from what was in force.
    bool recorded = false;
    for (std::size_t c = 0; c < written.size(); ++c) {
        // Most columns keep their value: no text needed to see that.
        if (inForce[c] == written[c])
            continue;
        old = historyText(inForce[c]);
        now = historyText(written[c]);
        // Values unequal as QVariants can still match as text, such as 5 against 5.0; those log
        // nothing.
        if (old == now)
            continue;
        column = s.names[qsizetype(c)];
        run(s.history, s.historyOrder);
        recorded = true;
    }
    if (!recorded) {
        // A change with no differing column still logs one row without a column, as
        // recordVersionChange does.
        column = old = now = QVariant();
        run(s.history, s.historyOrder);
    }
}

} // namespace korva::cte_rules
