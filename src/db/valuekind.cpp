/*
 * Sorts a Qt meta-type id into one of the data layer's six kinds, so callers branch on the kind
 * and not on each Qt type.
 */
#include "db/valuekind.h"

#include <QMetaType>

namespace korva::db {

ValueKind valueKindOf(int metaTypeId)
{
    switch (metaTypeId) {
    // Bool and Char also count as Integer, so they are handled like whole numbers.
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Char:
        return ValueKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return ValueKind::Float;
    case QMetaType::QByteArray:
        return ValueKind::Bytes;
    case QMetaType::QDate:
        return ValueKind::Date;
    case QMetaType::QDateTime:
        return ValueKind::DateTime;
    // Strings and any unlisted id end here.
    default:
        return ValueKind::Other;
    }
}

} // namespace korva::db
