#pragma once

#include "db/dataset.h"

#include <vector>

namespace korva::db {

// A dataset that lives only in memory, shaped by field definitions (the
// filter criteria: "conector" 2, "campo" 30, "operador" 15, "valor1" 40,
// "valor2" 40). Open() starts it empty; rows are appended, edited and
// deleted with the DataSet API and never written anywhere.
class MemTable : public DataSet
{
public:
    explicit MemTable(QObject *parent = nullptr);

    void addFieldDef(const QString &name, FieldType type, int size = 0);
    void setFieldDefs(const std::vector<FieldDef> &defs);
    const std::vector<FieldDef> &FieldDefs() const { return m_defs; }

protected:
    void readRows(std::vector<FieldDef> &defs, RowStore &rows) override;
    void applyRow(UpdateKind kind,
                  const RowStore::Values &values,
                  const RowStore::Values &oldValues) override;

private:
    std::vector<FieldDef> m_defs;
};

} // namespace korva::db
