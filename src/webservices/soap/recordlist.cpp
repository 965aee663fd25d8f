/*
 * Deletes the records the list still holds, on destruction or move assignment; a move hands the
 * pointers over and empties the source, so exactly one list deletes them.
 */
#include "webservices/soap/recordlist.h"

namespace korva::webservices::soap {

RecordListBase::RecordListBase(RecordListBase &&other) noexcept
    : m_items(std::move(other.m_items))
{
    // A moved-from vector is valid but not surely empty; clearing it keeps the source from
    // deleting the same records again.
    other.m_items.clear();
}

RecordListBase &RecordListBase::operator=(RecordListBase &&other) noexcept
{
    if (this != &other) {
        releaseAll();
        m_items = std::move(other.m_items);
        other.m_items.clear();
    }
    return *this;
}

RecordListBase::~RecordListBase()
{
    releaseAll();
}

void RecordListBase::releaseAll()
{
    for (TRemotable *&slot : m_items) {
        // The slot is nulled before the delete, so it never points at a freed record.
        TRemotable *item = slot;
        slot = nullptr;
        delete item;
    }
    m_items.clear();
}

} // namespace korva::webservices::soap
