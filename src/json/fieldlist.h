#pragma once

#include "json/tdedadosparajson.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace korva::json {

// Ordered (key, entry) pairs owning their entries. Duplicate and empty keys are
// kept in insertion order; a lookup ignores case and returns the first match.
class FieldList
{
public:
    FieldList() = default;
    FieldList(const FieldList &) = delete;
    FieldList &operator=(const FieldList &) = delete;

    void add(const QString &key, std::unique_ptr<TDeDadosParaJSON> entry);
    const TDeDadosParaJSON *find(const QString &key) const;
    int indexOf(const QString &key) const;

    int count() const { return static_cast<int>(m_items.size()); }
    const QString &keyAt(int index) const { return m_items.at(index).first; }
    const TDeDadosParaJSON &at(int index) const { return *m_items.at(index).second; }

private:
    std::vector<std::pair<QString, std::unique_ptr<TDeDadosParaJSON>>> m_items;
};

} // namespace korva::json
