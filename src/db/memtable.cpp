/*
 * Keeps the column layout of an in-memory dataset. Definitions can change only while it is closed;
 * opening copies them as the fields without adding rows, and row writes go nowhere.
 */
#include "db/memtable.h"

#include "db/dberror.h"

namespace korva::db {

MemTable::MemTable(QObject *parent)
    : DataSet(parent)
{}

void MemTable::addFieldDef(const QString &name, FieldType type, int size)
{
    if (Active())
        throw DbError(QStringLiteral("Close %1 before changing its fields").arg(objectName()));
    m_defs.push_back({name, type, size});
}

void MemTable::setFieldDefs(const std::vector<FieldDef> &defs)
{
    if (Active())
        throw DbError(QStringLiteral("Close %1 before changing its fields").arg(objectName()));
    m_defs = defs;
}

void MemTable::readRows(std::vector<FieldDef> &defs, RowStore &)
{
    // Opening with no definitions raises DbError instead of giving a dataset with no columns.
    if (m_defs.empty())
        throw DbError(QStringLiteral("%1 has no field definitions").arg(objectName()));
    defs = m_defs;
}

void MemTable::applyRow(UpdateKind, const RowStore::Values &, const RowStore::Values &)
{
    // Nothing to write: the rows live here only.
}

} // namespace korva::db
