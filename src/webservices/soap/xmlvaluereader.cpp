/*
 * Reads one value per call from the XML stream into the storage a field slot points at, choosing
 * by ValueKind. readValue itself handles nil, records, arrays, enumerations, embedded XML and
 * variants, and passes plain text to readScalar; records go through readFields, which finds each
 * child element's FieldInfo in a FieldMap cached per RecordInfo and calls readValue again. Array
 * items go through appendItem, whether repeated in place or wrapped in a parent element. Text that
 * does not fit its kind throws SoapError.
 */
#include "webservices/soap/xmlvaluereader.h"

#include "webservices/soap/recordlist.h"
#include "webservices/soap/safexmlreader.h"
#include "webservices/soap/soaperror.h"
#include "webservices/soap/txsdatetime.h"
#include "webservices/soap/txsdecimal.h"

#include <QLoggingCategory>
#include <QVariant>
#include <QXmlStreamWriter>

#include <limits>

namespace korva::webservices::soap {

namespace {

Q_LOGGING_CATEGORY(soapLog, "korva.webservices.soap")

const QString XsiNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

// Parses as a 64-bit integer and then range-checks for T: "300" or "-1" for quint8 yields no
// value; surrounding whitespace is trimmed first.
template<typename T>
std::optional<T> parseInteger(QStringView text)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok || value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        return std::nullopt;
    return T(value);
}

} // namespace

// Compares the UTF-8 bytes of the trimmed text with each listed name, case-sensitively; the first
// equal name gives its index.
std::optional<int> enumFromText(const EnumInfo &info, const QString &text)
{
    const QByteArray utf8 = text.trimmed().toUtf8();
    for (size_t i = 0; i < info.values.size(); ++i) {
        if (utf8 == info.values[i])
            return int(i);
    }
    return std::nullopt;
}

XmlValueReader::XmlValueReader(SafeXmlReader &in)
    : m_in(in)
{}

bool XmlValueReader::isNil() const
{
    // Only the literal values "true" and "1" mark nil; any other value, or none, is read as
    // content.
    const QStringView nil = m_in.stream().attributes().value(XsiNamespace, QStringLiteral("nil"));
    return nil == QLatin1String("true") || nil == QLatin1String("1");
}

std::optional<int> XmlValueReader::readEnumerator(const EnumInfo &info)
{
    // Consumes the element through its end tag, so the stream is past the value whether or not the
    // name is known.
    const QString text = m_in.readElementText();
    const std::optional<int> ordinal = enumFromText(info, text);
    if (!ordinal) {
        qCWarning(soapLog,
                  "Element \"%s\": \"%s\" is not a value of the enumeration %s and is left out",
                  qUtf8Printable(m_in.stream().name().toString()),
                  qUtf8Printable(text),
                  info.className);
    }
    return ordinal;
}

bool XmlValueReader::readValue(ValueKind kind, const TypeRef &type, void *value, quint32 options)
{
    if (isNil()) {
        // The rest of the nil element is consumed so the stream ends on its end element, as
        // readValue promises.
        m_in.skipCurrentElement();
        switch (kind) {
        case ValueKind::Text:
            *static_cast<QString *>(value) = QString();
            return true;
        case ValueKind::Record:
            replaceOwned(*static_cast<TRemotable **>(value), static_cast<TRemotable *>(nullptr));
            return true;
        case ValueKind::Decimal:
            replaceOwned(*static_cast<TXSDecimal **>(value), static_cast<TXSDecimal *>(nullptr));
            return true;
        case ValueKind::DateTime:
            replaceOwned(*static_cast<TXSDateTime **>(value), static_cast<TXSDateTime *>(nullptr));
            return true;
        case ValueKind::Variant:
            *static_cast<QVariant *>(value) = QVariant();
            return true;
        // A nil array leaves the existing items untouched but still counts as read.
        case ValueKind::Array:
            return true;
        default:
            // Returning false keeps the caller from setting the presence flag, so the field stays
            // unspecified.
            return false; // a number, flag or enumeration has no null of its own
        }
    }
    switch (kind) {
    case ValueKind::Record: {
        const RecordInfo &info = type.record();
        // The new record is put into the slot before its fields are read, so if reading throws,
        // the partial record is already owned and freed with its parent.
        auto *record = info.create();
        replaceOwned(*static_cast<TRemotable **>(value), record);
        readFields(*record);
        return true;
    }
    case ValueKind::Array:
        // A byte array is one element holding base64, not a list of items.
        if (type.array().itemKind == ValueKind::UInt8) {
            const QString text = m_in.readElementText();
            *static_cast<QByteArray *>(value) = QByteArray::fromBase64(text.toLatin1());
            return true;
        }
        // The list is not cleared first: each repeated sibling element adds one item.
        if (options & XmlOption::Unbounded) {
            // Repeated in place: this element is one item.
            appendItem(type.array(), value);
            return true;
        }
        // A wrapped array takes every child element as one item, whatever its name.
        readArrayItems(type.array(), value);
        return true;
    case ValueKind::Enum: {
        const std::optional<int> ordinal = readEnumerator(type.enumeration());
        if (ordinal)
            *static_cast<int *>(value) = *ordinal;
        return ordinal.has_value();
    }
    case ValueKind::Xml: {
        // Copies the start element and every token up to its matching end element; depth counts
        // nesting so "<a><b/></a>" goes 1, 2, 1, 0 and stops after writing the end of "a".
        QString fragment;
        QXmlStreamWriter copy(&fragment);
        copy.writeCurrentToken(m_in.stream());
        int depth = 1;
        while (depth > 0) {
            m_in.readNext();
            if (m_in.stream().isStartElement())
                ++depth;
            else if (m_in.stream().isEndElement())
                --depth;
            copy.writeCurrentToken(m_in.stream());
        }
        *static_cast<QString *>(value) = fragment;
        return true;
    }
    case ValueKind::Variant: {
        // A variant says its type on the wire; keep numbers and flags as such.
        const QString xsdType
                = m_in.stream().attributes().value(XsiNamespace, QStringLiteral("type")).toString();
        // Drops any prefix: "xsd:int" gives "int"; with no colon indexOf returns -1, so mid(0)
        // keeps the whole type.
        const QString localType = xsdType.mid(xsdType.indexOf(u':') + 1);
        const QString text = m_in.readElementText();
        // Any other or missing xsi:type keeps the text as a string.
        QVariant read = text;
        if (localType == QLatin1String("int") || localType == QLatin1String("long")
            || localType == QLatin1String("short")) {
            qint64 number = 0;
            // int, long and short all become a qint64 variant; a bad number throws as it would for
            // a plain field.
            readScalar(ValueKind::Int64, &number, text);
            read = QVariant::fromValue(number);
        } else if (localType == QLatin1String("double") || localType == QLatin1String("decimal")) {
            double number = 0;
            readScalar(ValueKind::Double, &number, text);
            read = number;
        } else if (localType == QLatin1String("boolean")) {
            bool flag = false;
            readScalar(ValueKind::Bool, &flag, text);
            read = flag;
        }
        *static_cast<QVariant *>(value) = read;
        return true;
    }
    default:
        // The remaining kinds are read from the element's text; readScalar throws for kinds it
        // cannot read.
        readScalar(kind, value, m_in.readElementText());
        return true;
    }
}

template<typename T>
void XmlValueReader::storeInteger(void *value, const QString &text)
{
    const std::optional<T> number = parseInteger<T>(text);
    if (!number)
        throw invalidValue(text, "a valid integer");
    *static_cast<T *>(value) = *number;
}

// Names the element the stream stands on, e.g. Element "age": "x" is not a valid integer.
SoapError XmlValueReader::invalidValue(const QString &text, const char *expected) const
{
    return SoapError(QStringLiteral("Element \"%1\": \"%2\" is not %3")
                             .arg(m_in.stream().name().toString(), text, QLatin1String(expected)));
}

void XmlValueReader::readScalar(ValueKind kind, void *value, const QString &text)
{
    switch (kind) {
    case ValueKind::Text:
        *static_cast<QString *>(value) = text;
        return;
    case ValueKind::Int32:
        storeInteger<qint32>(value, text);
        return;
    case ValueKind::Int64:
        storeInteger<qint64>(value, text);
        return;
    case ValueKind::Int16:
        storeInteger<qint16>(value, text);
        return;
    case ValueKind::UInt8:
        storeInteger<quint8>(value, text);
        return;
    case ValueKind::Double: {
        bool ok = false;
        *static_cast<double *>(value) = QStringView(text).trimmed().toDouble(&ok);
        if (!ok)
            throw invalidValue(text, "a valid number");
        return;
    }
    case ValueKind::Bool: {
        const QStringView t = QStringView(text).trimmed();
        // Only the four xsd:boolean forms are accepted; "True" or "yes" throw.
        if (t == QLatin1String("true") || t == QLatin1String("1"))
            *static_cast<bool *>(value) = true;
        else if (t == QLatin1String("false") || t == QLatin1String("0"))
            *static_cast<bool *>(value) = false;
        else
            throw invalidValue(text, "a valid boolean");
        return;
    }
    case ValueKind::Decimal:
        // The TXSDecimal constructor throws before replaceOwned runs, so a bad value leaves the
        // previous object in place.
        replaceOwned(*static_cast<TXSDecimal **>(value), new TXSDecimal(text));
        return;
    case ValueKind::DateTime:
        replaceOwned(*static_cast<TXSDateTime **>(value),
                     new TXSDateTime(TXSDateTime::fromXml(text)));
        return;
    case ValueKind::Variant:
        *static_cast<QVariant *>(value) = text;
        return;
    // Enumerations, records, arrays and embedded XML are read only by readValue and appendItem,
    // never here.
    default:
        throw SoapError(QStringLiteral("Element \"%1\" has a type that cannot be read")
                                .arg(m_in.stream().name()));
    }
}

const XmlValueReader::FieldMap &XmlValueReader::fieldsOf(const RecordInfo &info)
{
    // Built once per record type and kept for the reader's lifetime; unordered_map keeps the
    // reference returned here valid as other types are added.
    const auto found = m_fieldMaps.find(&info);
    if (found != m_fieldMaps.end())
        return found->second;
    FieldMap &map = m_fieldMaps[&info];
    // Walks from the record's own level down through its bases; all names are stored before any
    // view is taken, so the vector does not grow later and the views stay valid.
    for (const RecordInfo *level = &info; level; level = level->base ? &level->base() : nullptr) {
        for (const FieldInfo &field : level->fields)
            map.names.emplace_back(QLatin1String(field.name));
    }
    qsizetype i = 0;
    // The second walk visits fields in the same order, so index i pairs each field with the name
    // stored for it above.
    for (const RecordInfo *level = &info; level; level = level->base ? &level->base() : nullptr) {
        for (const FieldInfo &field : level->fields)
            map.byName.insert(map.names[size_t(i++)], &field);
    }
    return map;
}

void XmlValueReader::readFields(TRemotable &record)
{
    const FieldMap &fields = fieldsOf(record.recordInfo());
    while (m_in.readNextStartElement()) {
        // The element's local name is looked up without copying it; a name not in the model is
        // skipped whole.
        const FieldInfo *field = fields.byName.value(m_in.stream().name());
        if (!field) {
            m_in.skipCurrentElement();
            continue;
        }
        const FieldSlot slot = field->slot(record);
        // The presence flag is set only when a value was actually stored, not for nil numbers or
        // unknown enumerators.
        if (readValue(field->kind, field->type, slot.value, field->options) && slot.specified)
            *slot.specified = true;
    }
}

void XmlValueReader::readArrayItems(const ArrayInfo &array, void *value)
{
    // Stops at the wrapper's end element, so an empty wrapper yields no items.
    while (m_in.readNextStartElement())
        appendItem(array, value);
}

void XmlValueReader::appendItem(const ArrayInfo &array, void *value)
{
    switch (array.itemKind) {
    case ValueKind::Record: {
        auto *list = static_cast<RecordListBase *>(value);
        // A nil item is kept as a null entry so later items keep their positions.
        if (isNil()) {
            m_in.skipCurrentElement();
            list->appendItem(nullptr);
            return;
        }
        // The record joins the list before its fields are read, so the list owns it even if
        // reading throws.
        TRemotable *record = array.itemType.record().create();
        list->appendItem(record);
        readFields(*record);
        return;
    }
    case ValueKind::Text:
        static_cast<QList<QString> *>(value)->append(m_in.readElementText());
        return;
    case ValueKind::Int32: {
        qint32 v = 0;
        readScalar(ValueKind::Int32, &v, m_in.readElementText());
        static_cast<QList<qint32> *>(value)->append(v);
        return;
    }
    case ValueKind::Int64: {
        qint64 v = 0;
        readScalar(ValueKind::Int64, &v, m_in.readElementText());
        static_cast<QList<qint64> *>(value)->append(v);
        return;
    }
    case ValueKind::Enum:
        // An unknown enumerator is logged and dropped, so the list ends up shorter than the number
        // of elements.
        if (const std::optional<int> ordinal = readEnumerator(array.itemType.enumeration()))
            static_cast<QList<int> *>(value)->append(*ordinal);
        return;
    // Items of other kinds (Int16, Double, Bool, Decimal and so on) have no list storage here and
    // throw.
    default:
        throw SoapError(QStringLiteral("Arrays of this item type cannot be read: %1")
                                .arg(QLatin1String(array.className)));
    }
}

} // namespace korva::webservices::soap
