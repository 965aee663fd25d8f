/*
 * Declares an owning list of record pointers. RecordListBase stores and deletes them, and
 * RecordList<T> adds typed access that casts each stored pointer back to T.
 */
#pragma once

#include "webservices/soap/tremotable.h"

#include <vector>

namespace korva::webservices::soap {

// An owning array of records. Elements are released in index order.
class RecordListBase
{
public:
    RecordListBase() = default;
    RecordListBase(RecordListBase &&other) noexcept;
    RecordListBase &operator=(RecordListBase &&other) noexcept;
    RecordListBase(const RecordListBase &) = delete;
    RecordListBase &operator=(const RecordListBase &) = delete;
    ~RecordListBase();

    qsizetype size() const { return qsizetype(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    // vector::at throws std::out_of_range outside 0..size()-1; a negative index turns into a huge
    // size_t and fails the same way.
    TRemotable *item(qsizetype index) const { return m_items.at(size_t(index)); }
    // The list takes ownership: the record is deleted by releaseAll or the destructor.
    void appendItem(TRemotable *record) { m_items.push_back(record); }
    void releaseAll();

private:
    std::vector<TRemotable *> m_items;
};

template<typename T>
class RecordList : public RecordListBase
{
public:
    // The cast is unchecked; it holds for records added through append.
    T *at(qsizetype index) const { return static_cast<T *>(item(index)); }
    T *operator[](qsizetype index) const { return at(index); }
    void append(T *record) { appendItem(record); }
};

} // namespace korva::webservices::soap
