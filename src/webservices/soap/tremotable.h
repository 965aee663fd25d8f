#pragma once

#include "webservices/soap/typeinfo.h"

namespace korva::webservices::soap {

// Base of every serialisable record. A record owns its nested records, decimal and
// date-time objects and the elements of its arrays of records; its generated destructor
// releases the elements of its arrays (0..n) first, then the other objects, each in
// declaration order, before its base part goes.
class TRemotable
{
public:
    TRemotable() = default;
    virtual ~TRemotable() = default;
    TRemotable(const TRemotable &) = delete;
    TRemotable &operator=(const TRemotable &) = delete;

    virtual const RecordInfo &recordInfo() const = 0;
};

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
