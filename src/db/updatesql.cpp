/*
 * Writes one cached row. The statement list for its kind is turned into the connection's dialect
 * statements and run through StatementRunner, with each parameter resolved against the row's
 * fields by name. The list is joined into one text that SqlDialect splits; an empty result, or a
 * total row count other than one, raises DbError naming the kind.
 */
#include "db/updatesql.h"

#include "db/database.h"
#include "db/dberror.h"
#include "db/dialect/sqldialect.h"
#include "db/statementrunner.h"

namespace korva::db {

namespace {

QString kindName(UpdateKind kind)
{
    switch (kind) {
    case UpdateKind::Modify:
        return QStringLiteral("modify");
    case UpdateKind::Insert:
        return QStringLiteral("insert");
    case UpdateKind::Delete:
        return QStringLiteral("delete");
    }
    return {};
}

int fieldIndex(const std::vector<FieldDef> &fields, const QString &name)
{
    // The match ignores case, and the first match wins; -1 means no field has the name.
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

} // namespace

UpdateSql::UpdateSql(QObject *parent)
    : QObject(parent)
{}

QStringList &UpdateSql::SQL(UpdateKind kind)
{
    switch (kind) {
    case UpdateKind::Modify:
        return m_modify;
    case UpdateKind::Insert:
        return m_insert;
    case UpdateKind::Delete:
        return m_delete;
    }
    return m_modify;
}

void UpdateSql::apply(Database &database,
                      UpdateKind kind,
                      const std::vector<FieldDef> &fields,
                      const std::vector<QVariant> &values,
                      const std::vector<QVariant> &oldValues)
{
    const QSqlDatabase connection = database.connection();
    // A statement of only comments writes nothing: the row would be lost
    // while the save looked successful.
    const QStringList statements = SqlDialect::statements(SQL(kind).join(QLatin1Char('\n')),
                                                          connection);
    if (statements.isEmpty())
        throw DbError(
                QStringLiteral("Update failed: the %1 statement is empty").arg(kindName(kind)));
    const auto valueOf = [&](const std::vector<QVariant> &row, int index) {
        // An index past the end of a shorter vector gives a null value, so an inserted row with
        // empty oldValues binds NULL for every ":OLD_" parameter.
        return std::size_t(index) < row.size() ? row[std::size_t(index)] : QVariant();
    };
    const auto lookup = [&](const QString &name) -> QVariant {
        // With fields ID and NAME, ":OLD_ID" gives oldValues[0], and ":NAME" and ":NEW_NAME" both
        // give values[1]. ":OLD_FOO" without a FOO field falls through to the plain lookup and
        // throws, unless a field is named OLD_FOO.
        const bool isOld = name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive);
        if (isOld) {
            const int index = fieldIndex(fields, name.mid(4));
            if (index >= 0)
                return valueOf(oldValues, index);
        }
        int index = fieldIndex(fields, name);
        if (index < 0 && name.startsWith(QLatin1String("NEW_"), Qt::CaseInsensitive))
            index = fieldIndex(fields, name.mid(4));
        if (index < 0)
            throw DbError(QStringLiteral("Parameter :%1 of the %2 statement names no field")
                                  .arg(name, kindName(kind)));
        return valueOf(values, index);
    };
    const int rows = StatementRunner(connection).exec(statements, lookup);
    // The count is summed over every statement of the kind, so two statements that each change one
    // row give 2 and fail.
    if (rows != 1)
        throw DbError(
                QStringLiteral("Update failed: the %1 statement affected %2 rows instead of 1")
                        .arg(kindName(kind))
                        .arg(rows));
}

} // namespace korva::db
