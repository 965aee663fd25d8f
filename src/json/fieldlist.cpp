/*
 * Implements FieldList's append, and its lookup by key with case ignored.
 */
#include "json/fieldlist.h"

namespace korva::json {

void FieldList::add(const QString &key, std::unique_ptr<TDeDadosParaJSON> entry)
{
    m_items.emplace_back(key, std::move(entry));
}

int FieldList::indexOf(const QString &key) const
{
    for (int i = 0; i < count(); ++i) {
        // A linear scan ignoring case: "valor" finds "VALOR", and with duplicates the earliest
        // entry wins.
        if (m_items[i].first.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const TDeDadosParaJSON *FieldList::find(const QString &key) const
{
    const int index = indexOf(key);
    // Returns null rather than throwing when the key is absent.
    return index < 0 ? nullptr : m_items[index].second.get();
}

} // namespace korva::json
