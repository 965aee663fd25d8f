#pragma once

namespace korva::db {

// What a value is to the data layer, whatever Qt type carries it: the row
// store packs, the statements bind and the fields convert by this.
enum class ValueKind { Integer, Float, Bytes, Date, DateTime, Other };

ValueKind valueKindOf(int metaTypeId);

} // namespace korva::db
