#pragma once

#include "webservices/soap/typeinfo.h"

namespace korva::webservices::soap {

// Base of every serialisable record. A record owns its nested records, decimal and
// date-time objects and the elements of its arrays of records.
class TRemotable
{
public:
    TRemotable() = default;
    virtual ~TRemotable() = default;
    TRemotable(const TRemotable &) = delete;
    TRemotable &operator=(const TRemotable &) = delete;

    virtual const RecordInfo &recordInfo() const = 0;
};

// Releases what the fields of one class level own, in the fixed order: arrays of
// records (elements 0..n), then object-valued fields in declaration order.
void releaseOwnedFields(TRemotable &record, const RecordInfo &level);

// Stores a new owned object in a slot, releasing the one held before.
template<typename T>
void replaceOwned(T *&slot, T *value)
{
    if (slot != value) {
        T *old = slot;
        slot = value;
        delete old;
    }
}

} // namespace korva::webservices::soap
