#pragma once

#include <QtGlobal>

#include <span>

namespace korva::webservices::soap {

class TRemotable;
struct RecordInfo;
struct ArrayInfo;
struct EnumInfo;
struct AliasInfo;

// XML options of a property, parameter or result (bit set).
namespace XmlOption {
inline constexpr quint32 Optional = 1;
inline constexpr quint32 Unbounded = 2;
inline constexpr quint32 Nillable = 4;
inline constexpr quint32 Unqualified = 8;
inline constexpr quint32 Reference = 128;
} // namespace XmlOption

// How a value is held in memory and written on the wire.
enum class ValueKind {
    None,     // no value (an operation without result)
    Text,     // QString
    Int32,    // qint32
    Int64,    // qint64
    Int16,    // qint16
    UInt8,    // quint8
    Double,   // double
    Bool,     // bool
    Decimal,  // TXSDecimal*, owned
    DateTime, // TXSDateTime*, owned
    Variant,  // QVariant
    Enum,     // int holding the enumerator's ordinal
    Record,   // TRemotable*, owned
    Array,    // storage given by ArrayInfo::itemKind
    Xml,      // QString holding one XML element of another schema
};

// Refers to the metadata of a named type. Function pointers, not objects, so that
// tables can refer to one another (and to themselves) without any initialisation order.
struct TypeRef
{
    const RecordInfo &(*record)() = nullptr;
    const ArrayInfo &(*array)() = nullptr;
    const EnumInfo &(*enumeration)() = nullptr;
    const AliasInfo &(*alias)() = nullptr;
};

// Where a property's value and presence flag live inside one record.
struct FieldSlot
{
    void *value;
    bool *specified; // null for a property without presence flag
};

struct FieldInfo
{
    const char *name;
    ValueKind kind;
    quint32 options;
    TypeRef type;
    FieldSlot (*slot)(TRemotable &);
};

struct RecordInfo
{
    const char *className;
    const RecordInfo &(*base)();       // null for a direct descendant of TRemotable
    std::span<const FieldInfo> fields; // own fields, declaration order
    TRemotable *(*create)();
};

// Arrays hold: Text QList<QString>, Int32 QList<qint32>, Int64 QList<qint64>,
// UInt8 QByteArray, Enum QList<int>, Record RecordListBase.
struct ArrayInfo
{
    const char *className;
    ValueKind itemKind;
    TypeRef itemType;
};

struct EnumInfo
{
    const char *className;
    std::span<const char *const> values; // XML names, UTF-8, ordinal order
};

// A named simple type standing for a built-in one (a distinct text type).
struct AliasInfo
{
    const char *className;
    ValueKind kind;
};

} // namespace korva::webservices::soap
