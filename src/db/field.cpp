/*
 * Presents one column of a DataSet's current row as a typed value, holding the column definition
 * and index and reaching the row only through the DataSet. Reads pass the stored value through
 * typedValue, which leniently coerces it toward the declared FieldType and keeps whatever it
 * cannot convert. Writes pass through convert, which is strict and throws DbError for text that is
 * not a number, whole number or date, and for strings over the size limit. Label, format, width
 * and visibility are stored here, and each of their setters tells the DataSet through
 * fieldSettingsChanged.
 */
#include "db/field.h"

#include "db/dataset.h"
#include "db/dberror.h"
#include "db/displayformat.h"
#include "db/valuekind.h"

#include <cmath>

namespace korva::db {

namespace {

bool isNumeric(const QVariant &v)
{
    const ValueKind kind = valueKindOf(v.metaType().id());
    return kind == ValueKind::Integer || kind == ValueKind::Float;
}

// Reading is lenient: SQLite may hand back a value of another storage
// class than the column declares, and the row keeps what was read.
QVariant typedValue(const QVariant &raw, FieldType type)
{
    if (raw.isNull())
        return {};
    switch (type) {
    case FieldType::Integer:
        // A whole-valued number becomes qint64 (3.0 becomes 3), while 2.5 stays a double.
        if (isNumeric(raw)) {
            const double d = raw.toDouble();
            return d == std::floor(d) ? QVariant(raw.toLongLong()) : QVariant(d);
        }
        break;
    case FieldType::Float:
        if (isNumeric(raw))
            return raw.toDouble();
        break;
    case FieldType::DateTime:
        // A date stored as text is parsed, and unparsable text is kept as it is.
        if (raw.metaType().id() == QMetaType::QDateTime)
            return raw;
        if (raw.metaType().id() == QMetaType::QString) {
            const QDateTime dt = DisplayFormat::parseDateTime(raw.toString());
            if (dt.isValid())
                return dt;
        }
        break;
    case FieldType::String:
        // A double read into a text column uses the decimal comma: 12.5 becomes "12,5".
        if (raw.metaType().id() == QMetaType::Double)
            return DisplayFormat::plainNumber(raw.toDouble());
        return raw.toString();
    case FieldType::Blob:
        // Text in a BLOB column is returned as its UTF-8 bytes.
        if (raw.metaType().id() == QMetaType::QString)
            return raw.toString().toUtf8();
        break;
    }
    return raw;
}

} // namespace

// The field keeps a pointer to its DataSet and dereferences it in every accessor, so the DataSet
// must outlive it.
Field::Field(DataSet &dataSet, const FieldDef &def, int index)
    : m_dataSet(&dataSet)
    , m_def(def)
    , m_index(index)
{}

// Rebinds the field to a new definition and column position, keeping its display settings.
void Field::redefine(const FieldDef &def, int index)
{
    m_def = def;
    m_index = index;
}

QVariant Field::Value() const
{
    return typedValue(m_dataSet->fieldValue(m_index), m_def.type);
}

QVariant Field::typed(const QVariant &stored) const
{
    return typedValue(stored, m_def.type);
}

void Field::setValue(const QVariant &value)
{
    m_dataSet->setFieldValue(m_index, convert(value));
}

QVariant Field::OldValue() const
{
    return typedValue(m_dataSet->fieldOldValue(m_index), m_def.type);
}

bool Field::IsNull() const
{
    return m_dataSet->fieldValue(m_index).isNull();
}

void Field::Clear()
{
    // Clear writes null directly, bypassing convert.
    m_dataSet->setFieldValue(m_index, QVariant());
}

QString Field::AsString() const
{
    const QVariant v = Value();
    if (v.isNull())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::Double:
        return DisplayFormat::plainNumber(v.toDouble());
    case QMetaType::QDateTime:
        return DisplayFormat::plainDateTime(v.toDateTime());
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

void Field::setAsString(const QString &text)
{
    // Text goes through convert, so text in a numeric field is parsed, and blank text in a
    // non-string field becomes null.
    setValue(text);
}

double Field::AsFloat() const
{
    const QVariant v = Value();
    // A null value reads as 0. Text is parsed with either separator, and text that cannot be
    // parsed throws.
    if (v.isNull())
        return 0.0;
    if (isNumeric(v))
        return v.toDouble();
    double d = 0.0;
    if (!DisplayFormat::parseNumber(v.toString(), &d))
        throw DbError(QStringLiteral("'%1' is not a valid number (field %2)")
                              .arg(v.toString(), m_def.name));
    return d;
}

void Field::setAsFloat(double value)
{
    setValue(value);
}

qint64 Field::AsInteger() const
{
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. Unparsable text throws as in
    // AsFloat.
    return std::llround(AsFloat());
}

void Field::setAsInteger(qint64 value)
{
    setValue(value);
}

QDateTime Field::AsDateTime() const
{
    const QVariant v = Value();
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    const QDateTime dt = DisplayFormat::parseDateTime(v.toString());
    if (!dt.isValid())
        throw DbError(
                QStringLiteral("'%1' is not a valid date (field %2)").arg(v.toString(), m_def.name));
    return dt;
}

void Field::setAsDateTime(const QDateTime &value)
{
    // An invalid date-time is stored as null.
    setValue(value.isValid() ? QVariant(value) : QVariant());
}

QByteArray Field::AsBytes() const
{
    const QVariant v = Value();
    // Text is encoded as UTF-8, and other types go through toByteArray.
    return v.metaType().id() == QMetaType::QString ? v.toString().toUtf8() : v.toByteArray();
}

QString Field::DisplayText() const
{
    return displayTextOf(Value());
}

QString Field::displayTextOf(const QVariant &value) const
{
    // The value is typed again, so a value passed in from elsewhere gets the same coercion as a
    // read.
    const QVariant v = typedValue(value, m_def.type);
    if (v.isNull())
        return {};
    // Bool is kept out of number formatting and shown through toString.
    if (isNumeric(v) && v.metaType().id() != QMetaType::Bool) {
        if (!m_displayFormat.isEmpty())
            return DisplayFormat::formatNumber(v.toDouble(), m_displayFormat);
        if (v.metaType().id() == QMetaType::Double)
            return DisplayFormat::plainNumber(v.toDouble());
        return v.toString();
    }
    if (v.metaType().id() == QMetaType::QDateTime)
        return DisplayFormat::formatDateTime(v.toDateTime(), m_displayFormat);
    if (v.metaType().id() == QMetaType::QByteArray)
        return m_def.type == FieldType::Blob ? QStringLiteral("(BLOB)")
                                             : QString::fromUtf8(v.toByteArray());
    return v.toString();
}

QVariant Field::convert(const QVariant &value) const
{
    // Null or invalid input clears the field.
    if (value.isNull() || !value.isValid())
        return {};
    // refuse only builds the error; each caller throws it.
    const auto refuse = [&](const char *what) {
        return DbError(QStringLiteral("'%1' is not a valid %2 (field %3)")
                               .arg(value.toString(), QLatin1String(what), m_def.name));
    };
    const bool isText = value.metaType().id() == QMetaType::QString;
    // Whitespace-only text clears a non-string field instead of failing to parse.
    if (isText && value.toString().trimmed().isEmpty() && m_def.type != FieldType::String)
        return {};
    switch (m_def.type) {
    case FieldType::String: {
        QString text;
        if (value.metaType().id() == QMetaType::Double)
            text = DisplayFormat::plainNumber(value.toDouble());
        else if (value.metaType().id() == QMetaType::QDateTime
                 || value.metaType().id() == QMetaType::QDate)
            text = DisplayFormat::plainDateTime(value.toDateTime());
        else
            text = value.toString();
        if (text.isEmpty()) // the server keeps no empty text either
            return {};
        // A size of 0 or less means no limit. Length is counted in QString code units.
        if (m_def.size > 0 && text.size() > m_def.size)
            throw DbError(QStringLiteral("Value too long for field %1: %2 characters, at most %3")
                                  .arg(m_def.name)
                                  .arg(text.size())
                                  .arg(m_def.size));
        return text;
    }
    case FieldType::Integer:
    case FieldType::Float: {
        double d = 0.0;
        if (isNumeric(value))
            d = value.toDouble();
        else if (!isText || !DisplayFormat::parseNumber(value.toString(), &d))
            throw refuse("number");
        if (m_def.type == FieldType::Float)
            return d;
        // An integer field refuses a fraction: "2,5" throws, while "3,0" is stored as 3.
        if (d != std::floor(d))
            throw refuse("whole number");
        return qint64(d);
    }
    case FieldType::DateTime: {
        QDateTime dt;
        // A QDate is taken as a date-time.
        if (value.metaType().id() == QMetaType::QDateTime
            || value.metaType().id() == QMetaType::QDate)
            dt = value.toDateTime();
        else if (isText)
            dt = DisplayFormat::parseDateTime(value.toString());
        if (!dt.isValid())
            throw refuse("date");
        return dt;
    }
    case FieldType::Blob:
        // Text is stored as its UTF-8 bytes.
        return isText ? value.toString().toUtf8() : value.toByteArray();
    }
    return value;
}

void Field::setDisplayFormat(const QString &format)
{
    m_displayFormat = format;
    m_dataSet->fieldSettingsChanged();
}

QString Field::DisplayLabel() const
{
    // Without a label, the column name is shown.
    return m_displayLabel.isEmpty() ? m_def.name : m_displayLabel;
}

void Field::setDisplayLabel(const QString &label)
{
    m_displayLabel = label;
    m_dataSet->fieldSettingsChanged();
}

void Field::setVisible(bool visible)
{
    m_visible = visible;
    m_dataSet->fieldSettingsChanged();
}

int Field::DisplayWidth() const
{
    // Without an explicit width above 0, a text column is as wide as its size (or 20 when it has
    // none), a date column is 18 wide, and any other column is 10.
    if (m_displayWidth > 0)
        return m_displayWidth;
    switch (m_def.type) {
    case FieldType::String:
        return m_def.size > 0 ? m_def.size : 20;
    case FieldType::DateTime:
        return 18;
    default:
        return 10;
    }
}

void Field::setDisplayWidth(int characters)
{
    // Setting 0 or less brings back the default width.
    m_displayWidth = characters;
    m_dataSet->fieldSettingsChanged();
}

} // namespace korva::db
