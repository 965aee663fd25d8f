/*
 * Runs a line-based SQL statement on a Database found by alias or set directly. Parameters are
 * re-read from the text whenever it changes, and each run goes through SqlDialect. Row changes go
 * to the UpdateSql, either cached or written at once inside a transaction guard. The query
 * attaches to its Database while bound to it and detaches when rebound or destroyed.
 */
#include "db/query.h"

#include "db/database.h"
#include "db/dberror.h"
#include "db/dialect/sqldialect.h"
#include "db/statementrunner.h"
#include "db/transactionguard.h"
#include "db/updatesql.h"

namespace korva::db {

Query::Query(QObject *parent)
    : DataSet(parent)
{}

Query::~Query()
{
    if (m_database)
        m_database->detachDataSet(this);
}

void Query::setDatabaseName(const QString &alias)
{
    if (m_database)
        m_database->detachDataSet(this);
    // Dropping the pointer makes database() look the alias up again on next use.
    m_database = nullptr;
    m_alias = alias;
}

void Query::setDatabase(Database *database)
{
    if (m_database)
        m_database->detachDataSet(this);
    m_database = database;
    m_alias = database ? database->AliasName() : QString();
    if (database)
        database->attachDataSet(this);
}

Database &Query::database() const
{
    // Also taken when the QPointer went null because the Database was destroyed; the lookup raises
    // DbError for an unknown alias.
    if (!m_database) {
        auto *self = const_cast<Query *>(this);
        self->m_database = &Database::byAlias(m_alias);
        self->m_database->attachDataSet(self);
    }
    return *m_database;
}

QString Query::text() const
{
    return m_sql.join(QLatin1Char('\n'));
}

void Query::syncParams()
{
    const QString current = text();
    // Rebuilds only when the joined text changed, so repeated ParamByName calls keep bound values;
    // after a change, names that remain keep theirs.
    if (current != m_paramsText) {
        m_params.rebuild(current);
        m_paramsText = current;
    }
}

int Query::ParamCount()
{
    syncParams();
    return m_params.count();
}

Param &Query::ParamByName(const QString &name)
{
    syncParams();
    if (Param *param = m_params.find(name))
        return *param;
    throw DbError(QStringLiteral("Parameter '%1' not found (%2)").arg(name, objectName()));
}

Param &Query::ParamAt(int index)
{
    syncParams();
    return m_params.at(index);
}

namespace {

StatementRunner::ParamLookup lookupIn(const ParamList &params)
{
    // Captures the list by reference, so the lookup is used only within the call that made it. A
    // missing or never-set parameter raises DbError; one cleared to null sends null.
    return [&params](const QString &name) {
        const Param *param = params.find(name);
        if (!param || !param->isBound())
            throw DbError(QStringLiteral("No value for parameter '%1'").arg(name));
        return param->Value();
    };
}

} // namespace

void Query::readRows(std::vector<FieldDef> &defs, RowStore &rows)
{
    syncParams();
    const QSqlDatabase connection = database().connection();
    const QString sql = SqlDialect::translate(text(), connection);
    StatementRunner(connection).select(sql, lookupIn(m_params), defs, rows);
    // Recorded only after the select returns, so a failed read leaves needsReopen true.
    m_openedText = text();
}

bool Query::needsReopen() const
{
    return text() != m_openedText;
}

void Query::ExecSQL()
{
    syncParams();
    const QSqlDatabase connection = database().connection();
    m_rowsAffected = StatementRunner(connection)
                             .exec(SqlDialect::statements(text(), connection), lookupIn(m_params));
}

void Query::setUpdateObject(UpdateSql *updateObject)
{
    m_updateObject = updateObject;
}

UpdateSql *Query::UpdateObject() const
{
    return m_updateObject;
}

void Query::applyRow(UpdateKind kind,
                     const RowStore::Values &values,
                     const RowStore::Values &oldValues)
{
    if (!m_updateObject)
        throw DbError(QStringLiteral("Query %1 has no update statements").arg(objectName()));
    // Field definitions in column order, matching the order of values and oldValues.
    std::vector<FieldDef> fields;
    for (int i = 0; i < FieldCount(); ++i)
        fields.push_back({Fields(i).FieldName(), Fields(i).DataType(), Fields(i).Size()});
    m_updateObject->apply(database(), kind, fields, values, oldValues);
}

Database *Query::transactionDatabase()
{
    return &database();
}

void Query::checkCanModify() const
{
    if (!CachedUpdates() && !m_updateObject)
        throw DbError(QStringLiteral("Query %1 is read-only: it has neither cached updates "
                                     "nor update statements")
                              .arg(objectName()));
}

void Query::writeThrough(UpdateKind kind,
                         const RowStore::Values &values,
                         const RowStore::Values &oldValues)
{
    // The row write and its commit share one guard; if applyRow throws, commit() is not reached.
    TransactionGuard transaction(database(), TransactionGuard::Joined::LeaveToOwner);
    applyRow(kind, values, oldValues);
    transaction.commit();
}

} // namespace korva::db
