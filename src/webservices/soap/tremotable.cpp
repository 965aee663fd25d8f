/*
 * Frees the objects one level of a record owns, in the order the TRemotable comment gives for
 * destruction: first the elements of every array of records, then the nested records, decimals and
 * date-times, each pass in declaration order.
 */
#include "webservices/soap/tremotable.h"

#include "webservices/soap/recordlist.h"
#include "webservices/soap/txsdatetime.h"
#include "webservices/soap/txsdecimal.h"

namespace korva::webservices::soap {

void releaseOwnedFields(TRemotable &record, const RecordInfo &level)
{
    for (const FieldInfo &field : level.fields) {
        // Only arrays whose items are records hold owned objects; arrays of texts, numbers, bytes
        // or enumerators free themselves.
        if (field.kind == ValueKind::Array && field.type.array().itemKind == ValueKind::Record)
            static_cast<RecordListBase *>(field.slot(record).value)->releaseAll();
    }
    for (const FieldInfo &field : level.fields) {
        void *value = field.slot(record).value;
        switch (field.kind) {
        case ValueKind::Record:
            // Replacing with null deletes the held object and leaves the slot null, so a repeated
            // call finds nothing left to free.
            replaceOwned(*static_cast<TRemotable **>(value), static_cast<TRemotable *>(nullptr));
            break;
        case ValueKind::Decimal:
            replaceOwned(*static_cast<TXSDecimal **>(value), static_cast<TXSDecimal *>(nullptr));
            break;
        case ValueKind::DateTime:
            replaceOwned(*static_cast<TXSDateTime **>(value), static_cast<TXSDateTime *>(nullptr));
            break;
        default:
            break;
        }
    }
}

} // namespace korva::webservices::soap
