#pragma once

#include "db/fielddef.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace korva::db {

class Database;

// The insert, modify and delete statements that write a cached row of a
// query. ":NAME" (or ":NEW_NAME") takes the row's current value of field
// NAME, ":OLD_NAME" the value it had when read. Each statement must touch
// exactly one row, or the apply fails with DbError naming the statement;
// a statement that is only a comment writes nothing and is accepted.
class UpdateSql : public QObject
{
public:
    explicit UpdateSql(QObject *parent = nullptr);

    QStringList &ModifySQL() { return m_modify; }
    QStringList &InsertSQL() { return m_insert; }
    QStringList &DeleteSQL() { return m_delete; }
    QStringList &SQL(UpdateKind kind);

    // Writes one row: fields describe the values, by position.
    void apply(Database &database,
               UpdateKind kind,
               const std::vector<FieldDef> &fields,
               const std::vector<QVariant> &values,
               const std::vector<QVariant> &oldValues);

private:
    QStringList m_modify;
    QStringList m_insert;
    QStringList m_delete;
};

} // namespace korva::db
