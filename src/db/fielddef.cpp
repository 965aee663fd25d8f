/*
 * Maps declared SQL column types to FieldType by searching keywords in the trimmed, upper-cased
 * text. It tests text, large-object, date, integer, decimal and floating families in that order,
 * and the first family that matches wins. Anything it does not recognise falls back to String.
 * fieldTypeName gives the lower-case word for each FieldType.
 */
#include "db/fielddef.h"

#include <QRegularExpression>

namespace korva::db {

bool fieldTypeFromDeclaration(const QString &declared, FieldType *type, int *size)
{
    const QString decl = declared.trimmed().toUpper();
    *size = 0;
    if (decl.isEmpty())
        return false;

    // Captures the first parenthesised "(precision)" or "(precision, scale)"; the scale may be
    // negative.
    static const QRegularExpression sizes(QStringLiteral(R"(\(\s*(\d+)\s*(?:,\s*(-?\d+)\s*)?\))"));
    const QRegularExpressionMatch m = sizes.match(decl);
    const bool hasPrecision = m.hasMatch();
    const bool hasScale = hasPrecision && !m.captured(2).isEmpty();
    const int scale = hasScale ? m.captured(2).toInt() : 0;

    // Text is tested first, so "VARCHAR2(40)" gives String with size 40; a text declaration that
    // also names CLOB becomes Blob instead.
    if (decl.contains(QLatin1String("CHAR")) || decl.contains(QLatin1String("TEXT"))
        || decl.contains(QLatin1String("STRING"))) {
        if (decl.contains(QLatin1String("CLOB"))) {
            *type = FieldType::Blob;
            return true;
        }
        *type = FieldType::String;
        if (hasPrecision)
            *size = m.captured(1).toInt();
        return true;
    }
    if (decl.contains(QLatin1String("CLOB")) || decl.contains(QLatin1String("BLOB"))
        || decl.contains(QLatin1String("RAW")) || decl.contains(QLatin1String("BINARY"))
        || decl.contains(QLatin1String("BYTEA"))) {
        *type = FieldType::Blob;
        return true;
    }
    // DATE and TIME also match TIMESTAMP and DATETIME, and are tested before INT.
    if (decl.contains(QLatin1String("DATE")) || decl.contains(QLatin1String("TIME"))) {
        *type = FieldType::DateTime;
        return true;
    }
    if (decl.contains(QLatin1String("INT"))) {
        *type = FieldType::Integer;
        return true;
    }
    // These keywords must start the declaration; "NUMBER(15,2)" gives Float because its scale is
    // 2, while "NUMBER(10)" gives Integer.
    if (decl.startsWith(QLatin1String("NUMBER")) || decl.startsWith(QLatin1String("NUMERIC"))
        || decl.startsWith(QLatin1String("DECIMAL"))) {
        // NUMBER(10) and NUMBER(10,0) hold whole numbers; bare NUMBER may not.
        *type = hasPrecision && scale == 0 ? FieldType::Integer : FieldType::Float;
        return true;
    }
    if (decl.contains(QLatin1String("REAL")) || decl.contains(QLatin1String("FLOA"))
        || decl.contains(QLatin1String("DOUB"))) {
        *type = FieldType::Float;
        return true;
    }
    *type = FieldType::String;
    return true;
}

QString fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::String:
        return QStringLiteral("string");
    case FieldType::Integer:
        return QStringLiteral("integer");
    case FieldType::Float:
        return QStringLiteral("float");
    case FieldType::DateTime:
        return QStringLiteral("date-time");
    case FieldType::Blob:
        return QStringLiteral("large object");
    }
    // Reached only for a value outside the enumerators, and gives an empty name.
    return {};
}

} // namespace korva::db
