#pragma once

#include <QString>

namespace korva::db {

// What a column holds, as the screens decide by it (filter literals, grid
// alignment, display format).
enum class FieldType { String, Integer, Float, DateTime, Blob };

// Where a row stands against the database in cached-updates mode.
enum class UpdateStatus : unsigned char { Unmodified, Modified, Inserted, Deleted };

// Which statement of an UpdateSql writes a row.
enum class UpdateKind { Modify, Insert, Delete };

// Name, type and size (characters, for strings; 0 = unlimited) of a column.
struct FieldDef
{
    QString name;
    FieldType type = FieldType::String;
    int size = 0;
};

// Maps a declared column type ("VARCHAR2(40)", "NUMBER(15,2)", "DATE", ...)
// to a field type and size. An empty declaration gives std::nullopt-like
// false, and the caller decides by the values it sees.
bool fieldTypeFromDeclaration(const QString &declared, FieldType *type, int *size);

QString fieldTypeName(FieldType type);

} // namespace korva::db
