/*
 * Writes typed values as XML through a QXmlStreamWriter, in the form XmlValueReader reads back.
 * writeValue chooses by ValueKind: scalars become text elements, missing objects become xsi:nil or
 * a default value, records go through writeRecordElement and writeFields, base fields before
 * derived ones, and arrays through writeArray and writeItem. The Style given at construction
 * decides namespaces and default item names: in literal style elements take the namespace the
 * RemotableTypeRegistry gives the declaring type, cached in m_namespaces; in encoded style they
 * have none. An enumerator out of range or an unsupported array item type throws SoapError.
 */
#include "webservices/soap/xmlvaluewriter.h"

#include "webservices/soap/recordlist.h"
#include "webservices/soap/remotabletyperegistry.h"
#include "webservices/soap/safexmlreader.h"
#include "webservices/soap/soaperror.h"
#include "webservices/soap/txsdatetime.h"
#include "webservices/soap/txsdecimal.h"

#include <QVariant>

namespace korva::webservices::soap {

namespace {

const QString XsiNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString XsdNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema");

} // namespace

QString enumToText(const EnumInfo &info, int ordinal)
{
    // The ordinal must index the names table: with three names, 3 or -1 throws.
    if (ordinal < 0 || size_t(ordinal) >= info.values.size()) {
        throw SoapError(QStringLiteral("Value %1 is not an enumerator of %2")
                                .arg(ordinal)
                                .arg(QLatin1String(info.className)));
    }
    return QString::fromUtf8(info.values[size_t(ordinal)]);
}

QString scalarToText(ValueKind kind, const void *value)
{
    switch (kind) {
    case ValueKind::Text:
    case ValueKind::Xml:
        return *static_cast<const QString *>(value);
    case ValueKind::Int32:
        return QString::number(*static_cast<const qint32 *>(value));
    case ValueKind::Int64:
        return QString::number(*static_cast<const qint64 *>(value));
    case ValueKind::Int16:
        return QString::number(*static_cast<const qint16 *>(value));
    case ValueKind::UInt8:
        return QString::number(*static_cast<const quint8 *>(value));
    case ValueKind::Double:
        // Seventeen significant digits are enough for any double to read back to the same value,
        // so 0.1 is written as "0.10000000000000001".
        return QString::number(*static_cast<const double *>(value), 'g', 17);
    case ValueKind::Bool:
        return *static_cast<const bool *>(value) ? QStringLiteral("true") : QStringLiteral("false");
    // Kinds that are not plain scalars give an empty text.
    default:
        break;
    }
    return {};
}

XmlValueWriter::XmlValueWriter(QXmlStreamWriter &out,
                               const RemotableTypeRegistry &types,
                               Style style)
    : m_out(out)
    , m_types(types)
    , m_style(style)
{}

void XmlValueWriter::writeValue(const QString &ns,
                                const QString &name,
                                ValueKind kind,
                                const TypeRef &type,
                                const void *value,
                                quint32 options,
                                const QString &itemName,
                                const QString &itemNs)
{
    const bool nillable = options & XmlOption::Nillable;
    switch (kind) {
    case ValueKind::None:
        return;
    case ValueKind::Text: {
        const QString &text = *static_cast<const QString *>(value);
        // Only a null QString becomes nil, and only for a nillable property; an empty but non-null
        // string, or a null one on a non-nillable property, writes an empty element. The reader
        // stores nil text as a null QString, so the two round-trip.
        if (text.isNull() && nillable)
            writeNil(ns, name);
        else
            m_out.writeTextElement(ns, name, text);
        return;
    }
    case ValueKind::Decimal: {
        const auto *decimal = *static_cast<TXSDecimal *const *>(value);
        // A missing decimal on a non-nillable property is written as "0", so the element is never
        // empty.
        if (!decimal && nillable)
            writeNil(ns, name);
        else
            m_out.writeTextElement(ns, name, decimal ? decimal->text() : QStringLiteral("0"));
        return;
    }
    case ValueKind::DateTime: {
        const auto *dateTime = *static_cast<TXSDateTime *const *>(value);
        // A missing date-time on a non-nillable property is written as the TXSDateTime default
        // value.
        if (!dateTime && nillable)
            writeNil(ns, name);
        else
            m_out.writeTextElement(ns,
                                   name,
                                   dateTime ? dateTime->toXml()
                                            : QStringLiteral("0001-01-01T00:00:00"));
        return;
    }
    case ValueKind::Variant: {
        const QVariant &variant = *static_cast<const QVariant *>(value);
        // An invalid or null variant is always written as nil, whether or not the property is
        // nillable.
        if (!variant.isValid() || variant.isNull()) {
            writeNil(ns, name);
            return;
        }
        m_out.writeStartElement(ns, name);
        QString xsdType = QStringLiteral("string");
        // Every integer type is announced as xsd:long, which the reader turns back into a qint64;
        // all other types go out as xsd:string using toString.
        switch (variant.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            xsdType = QStringLiteral("long");
            break;
        case QMetaType::Double:
            xsdType = QStringLiteral("double");
            break;
        case QMetaType::Bool:
            xsdType = QStringLiteral("boolean");
            break;
        default:
            break;
        }
        // The xsd prefix is declared on this element so the prefix inside the xsi:type value
        // resolves.
        m_out.writeNamespace(XsdNamespace, QStringLiteral("xsd"));
        m_out.writeAttribute(XsiNamespace, QStringLiteral("type"), QStringLiteral("xsd:") + xsdType);
        m_out.writeCharacters(
                variant.typeId() == QMetaType::Bool
                        ? (variant.toBool() ? QStringLiteral("true") : QStringLiteral("false"))
                        : variant.toString());
        m_out.writeEndElement();
        return;
    }
    case ValueKind::Enum:
        m_out.writeTextElement(ns,
                               name,
                               enumToText(type.enumeration(), *static_cast<const int *>(value)));
        return;
    case ValueKind::Record:
        writeRecordElement(ns, name, *static_cast<TRemotable *const *>(value), options);
        return;
    case ValueKind::Array:
        writeArray(ns, name, type.array(), value, options, itemName, itemNs);
        return;
    case ValueKind::Xml:
        // The fragment carries its own element, so the property's name and namespace are not used.
        writeXmlFragment(*static_cast<const QString *>(value));
        return;
    default:
        m_out.writeTextElement(ns, name, scalarToText(kind, value));
        return;
    }
}

void XmlValueWriter::writeNil(const QString &ns, const QString &name)
{
    m_out.writeStartElement(ns, name);
    m_out.writeAttribute(XsiNamespace, QStringLiteral("nil"), QStringLiteral("true"));
    m_out.writeEndElement();
}

void XmlValueWriter::writeRecordElement(const QString &ns,
                                        const QString &name,
                                        const TRemotable *record,
                                        quint32 options)
{
    // A null record is written as nil when nillable; otherwise the element is left out entirely.
    if (!record) {
        if (options & XmlOption::Nillable)
            writeNil(ns, name);
        return;
    }
    m_out.writeStartElement(ns, name);
    writeFields(*record, record->recordInfo());
    m_out.writeEndElement();
}

void XmlValueWriter::writeFields(const TRemotable &record, const RecordInfo &level)
{
    // Recursing first puts the base type's fields before the derived type's, each level using its
    // own namespace.
    if (level.base)
        writeFields(record, level.base());
    // A level without fields skips the namespace lookup.
    if (level.fields.empty())
        return;
    const QString ns = m_style == Style::Literal ? typeNamespace(&level) : QString();
    // FieldInfo::slot takes a non-const record; writing only reads through the slots it returns.
    auto &mutableRecord = const_cast<TRemotable &>(record); // slots are shared with the reader
    for (const FieldInfo &field : level.fields) {
        const FieldSlot slot = field.slot(mutableRecord);
        // An optional field whose presence flag is false is left out; a field without a flag is
        // always written.
        if ((field.options & XmlOption::Optional) && slot.specified && !*slot.specified)
            continue;
        const QString fieldNs = (field.options & XmlOption::Unqualified) ? QString() : ns;
        QString itemName;
        // The registry may give the array a custom item element name; an empty one falls back to
        // defaultItemName.
        if (field.kind == ValueKind::Array)
            itemName = m_types.arrayItemName(level, QLatin1String(field.name));
        writeValue(fieldNs,
                   QLatin1String(field.name),
                   field.kind,
                   field.type,
                   slot.value,
                   field.options,
                   itemName,
                   (field.options & XmlOption::Unqualified) ? QStringLiteral("") : QString());
    }
}

void XmlValueWriter::writeArray(const QString &ns,
                                const QString &name,
                                const ArrayInfo &array,
                                const void *value,
                                quint32 options,
                                const QString &itemName,
                                const QString &itemNs)
{
    qsizetype count = 0;
    switch (array.itemKind) {
    case ValueKind::Record:
        // The count is taken per storage type, as given in the ArrayInfo comment, before any
        // element is written.
        count = static_cast<const RecordListBase *>(value)->size();
        break;
    case ValueKind::Text:
        count = static_cast<const QList<QString> *>(value)->size();
        break;
    case ValueKind::Int32:
        count = static_cast<const QList<qint32> *>(value)->size();
        break;
    case ValueKind::Int64:
        count = static_cast<const QList<qint64> *>(value)->size();
        break;
    case ValueKind::Enum:
        count = static_cast<const QList<int> *>(value)->size();
        break;
    case ValueKind::UInt8:
        // A byte array travels as one base64 body.
        m_out.writeTextElement(ns,
                               name,
                               QString::fromLatin1(
                                       static_cast<const QByteArray *>(value)->toBase64()));
        return;
    default:
        throw SoapError(QStringLiteral("Arrays of this item type are not supported: %1")
                                .arg(QLatin1String(array.className)));
    }
    const QString item = itemName.isEmpty() ? defaultItemName(array) : itemName;
    // Repeated items use the property's own namespace, since there is no wrapper to carry another.
    if (options & XmlOption::Unbounded) {
        // Items repeat in place of the property, without a wrapper element.
        for (qsizetype i = 0; i < count; ++i)
            writeItem(ns, item, array, value, i);
        return;
    }
    QString inner = itemNs;
    // isNull is checked rather than isEmpty: a null itemNs means the array type's namespace (none
    // in encoded style), while an empty one means no namespace.
    if (inner.isNull())
        inner = m_style == Style::Literal ? typeNamespace(&array) : QString();
    m_out.writeStartElement(ns, name);
    for (qsizetype i = 0; i < count; ++i)
        writeItem(inner, item, array, value, i);
    m_out.writeEndElement();
}

void XmlValueWriter::writeItem(const QString &ns,
                               const QString &name,
                               const ArrayInfo &array,
                               const void *value,
                               qsizetype i)
{
    switch (array.itemKind) {
    case ValueKind::Record:
        // Items are always nillable, so a null entry is written as nil and the reader appends it
        // back as a null entry.
        writeRecordElement(ns,
                           name,
                           static_cast<const RecordListBase *>(value)->item(i),
                           XmlOption::Nillable);
        break;
    case ValueKind::Text:
        m_out.writeTextElement(ns, name, static_cast<const QList<QString> *>(value)->at(i));
        break;
    case ValueKind::Int32:
        m_out.writeTextElement(ns,
                               name,
                               QString::number(static_cast<const QList<qint32> *>(value)->at(i)));
        break;
    case ValueKind::Int64:
        m_out.writeTextElement(ns,
                               name,
                               QString::number(static_cast<const QList<qint64> *>(value)->at(i)));
        break;
    case ValueKind::Enum:
        m_out.writeTextElement(ns,
                               name,
                               enumToText(array.itemType.enumeration(),
                                          static_cast<const QList<int> *>(value)->at(i)));
        break;
    default:
        break;
    }
}

void XmlValueWriter::writeXmlFragment(const QString &fragment)
{
    if (fragment.isEmpty())
        return;
    // The fragment is parsed and copied token by token, so it reaches the output as nodes rather
    // than escaped text; the start-of-document token is skipped so no XML declaration lands inside
    // the body. An empty fragment writes nothing.
    SafeXmlReader reader(fragment.toUtf8());
    while (reader.readNext() != QXmlStreamReader::EndDocument) {
        if (reader.stream().isStartDocument())
            continue;
        m_out.writeCurrentToken(reader.stream());
    }
}

QString XmlValueWriter::typeNamespace(const void *info)
{
    // Lookups are cached per metadata address, misses included, which are stored as a null
    // namespace.
    const auto it = m_namespaces.constFind(info);
    if (it != m_namespaces.cend())
        return *it;
    const auto entry = m_types.findByType(info);
    const QString ns = entry ? entry->ns : QString();
    m_namespaces.insert(info, ns);
    return ns;
}

QString XmlValueWriter::defaultItemName(const ArrayInfo &array)
{
    // Encoded style always names items "item"; literal style uses the XML schema name of the item
    // type.
    if (m_style == Style::Encoded)
        return QStringLiteral("item");
    switch (array.itemKind) {
    case ValueKind::Text:
        return QStringLiteral("string");
    case ValueKind::Int32:
        return QStringLiteral("int");
    case ValueKind::Int64:
        return QStringLiteral("long");
    case ValueKind::Enum: {
        const auto entry = m_types.findByType(&array.itemType.enumeration());
        // A registered type gives its XML name; an unregistered one falls back to its class name.
        return entry ? entry->xmlName : QLatin1String(array.itemType.enumeration().className);
    }
    case ValueKind::Record: {
        const auto entry = m_types.findByType(&array.itemType.record());
        return entry ? entry->xmlName : QLatin1String(array.itemType.record().className);
    }
    default:
        return QStringLiteral("item");
    }
}

} // namespace korva::webservices::soap
