#include "webservices/soap/xmlvaluereader.h"

#include "webservices/soap/recordlist.h"
#include "webservices/soap/safexmlreader.h"
#include "webservices/soap/soaperror.h"
#include "webservices/soap/txsdatetime.h"
#include "webservices/soap/txsdecimal.h"

#include <QVariant>
#include <QXmlStreamWriter>

#include <limits>

namespace korva::webservices::soap {

namespace {

const QString XsiNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

template<typename T>
T parseInteger(const QString &text, const QString &element)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok || value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        throw SoapError(QStringLiteral("Element \"%1\": \"%2\" is not a valid integer").arg(element, text));
    return T(value);
}

} // namespace

int enumFromText(const EnumInfo &info, const QString &text)
{
    const QByteArray utf8 = text.trimmed().toUtf8();
    for (size_t i = 0; i < info.values.size(); ++i) {
        if (utf8 == info.values[i])
            return int(i);
    }
    throw SoapError(QStringLiteral("\"%1\" is not a value of the enumeration %2")
                        .arg(text, QLatin1String(info.className)));
}

XmlValueReader::XmlValueReader(SafeXmlReader &in)
    : m_in(in)
{
}

bool XmlValueReader::isNil() const
{
    const QStringView nil = m_in.stream().attributes().value(XsiNamespace, QStringLiteral("nil"));
    return nil == QLatin1String("true") || nil == QLatin1String("1");
}

void XmlValueReader::readValue(ValueKind kind, const TypeRef &type, void *value, quint32 options)
{
    if (isNil()) {
        m_in.skipCurrentElement();
        switch (kind) {
        case ValueKind::Text: *static_cast<QString *>(value) = QString(); break;
        case ValueKind::Record: replaceOwned(*static_cast<TRemotable **>(value), static_cast<TRemotable *>(nullptr)); break;
        case ValueKind::Decimal: replaceOwned(*static_cast<TXSDecimal **>(value), static_cast<TXSDecimal *>(nullptr)); break;
        case ValueKind::DateTime: replaceOwned(*static_cast<TXSDateTime **>(value), static_cast<TXSDateTime *>(nullptr)); break;
        case ValueKind::Variant: *static_cast<QVariant *>(value) = QVariant(); break;
        default: break;
        }
        return;
    }
    switch (kind) {
    case ValueKind::Record: {
        const RecordInfo &info = type.record();
        auto *record = info.create();
        replaceOwned(*static_cast<TRemotable **>(value), record);
        readFields(*record);
        return;
    }
    case ValueKind::Array:
        if (type.array().itemKind == ValueKind::UInt8) {
            const QString text = m_in.readElementText();
            *static_cast<QByteArray *>(value) = QByteArray::fromBase64(text.toLatin1());
            return;
        }
        if (options & XmlOption::Unbounded) {
            // Repeated in place: this element is one item.
            appendItem(type.array(), value);
            return;
        }
        readArrayItems(type.array(), value);
        return;
    case ValueKind::Enum:
        *static_cast<int *>(value) = enumFromText(type.enumeration(), m_in.readElementText());
        return;
    case ValueKind::Xml: {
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
        return;
    }
    case ValueKind::Variant: {
        // A variant says its type on the wire; keep numbers and flags as such.
        const QString xsdType = m_in.stream().attributes().value(XsiNamespace, QStringLiteral("type")).toString();
        const QString localType = xsdType.mid(xsdType.indexOf(u':') + 1);
        const QString text = m_in.readElementText();
        QVariant read = text;
        if (localType == QLatin1String("int") || localType == QLatin1String("long") || localType == QLatin1String("short")) {
            qint64 number = 0;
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
        return;
    }
    default:
        readScalar(kind, value, m_in.readElementText());
        return;
    }
}

void XmlValueReader::readScalar(ValueKind kind, void *value, const QString &text)
{
    const QString element = m_in.stream().name().toString();
    switch (kind) {
    case ValueKind::Text:
        *static_cast<QString *>(value) = text;
        return;
    case ValueKind::Int32: *static_cast<qint32 *>(value) = parseInteger<qint32>(text, element); return;
    case ValueKind::Int64: *static_cast<qint64 *>(value) = parseInteger<qint64>(text, element); return;
    case ValueKind::Int16: *static_cast<qint16 *>(value) = parseInteger<qint16>(text, element); return;
    case ValueKind::UInt8: *static_cast<quint8 *>(value) = parseInteger<quint8>(text, element); return;
    case ValueKind::Double: {
        bool ok = false;
        *static_cast<double *>(value) = text.trimmed().toDouble(&ok);
        if (!ok)
            throw SoapError(QStringLiteral("Element \"%1\": \"%2\" is not a valid number").arg(element, text));
        return;
    }
    case ValueKind::Bool: {
        const QString t = text.trimmed();
        if (t == QLatin1String("true") || t == QLatin1String("1"))
            *static_cast<bool *>(value) = true;
        else if (t == QLatin1String("false") || t == QLatin1String("0"))
            *static_cast<bool *>(value) = false;
        else
            throw SoapError(QStringLiteral("Element \"%1\": \"%2\" is not a valid boolean").arg(element, text));
        return;
    }
    case ValueKind::Decimal:
        replaceOwned(*static_cast<TXSDecimal **>(value), new TXSDecimal(text));
        return;
    case ValueKind::DateTime:
        replaceOwned(*static_cast<TXSDateTime **>(value), new TXSDateTime(TXSDateTime::fromXml(text)));
        return;
    case ValueKind::Variant:
        *static_cast<QVariant *>(value) = text;
        return;
    default:
        throw SoapError(QStringLiteral("Element \"%1\" has a type that cannot be read").arg(element));
    }
}

const QHash<QString, const FieldInfo *> &XmlValueReader::fieldsOf(const RecordInfo &info)
{
    auto it = m_fieldMaps.find(&info);
    if (it != m_fieldMaps.end())
        return *it;
    QHash<QString, const FieldInfo *> map;
    for (const RecordInfo *level = &info; level; level = level->base ? &level->base() : nullptr) {
        for (const FieldInfo &field : level->fields)
            map.insert(QLatin1String(field.name), &field);
    }
    return *m_fieldMaps.insert(&info, map);
}

void XmlValueReader::readFields(TRemotable &record)
{
    const auto &fields = fieldsOf(record.recordInfo());
    while (m_in.readNextStartElement()) {
        const FieldInfo *field = fields.value(m_in.stream().name().toString());
        if (!field) {
            m_in.skipCurrentElement();
            continue;
        }
        const FieldSlot slot = field->slot(record);
        readValue(field->kind, field->type, slot.value, field->options);
        if (slot.specified)
            *slot.specified = true;
    }
}

void XmlValueReader::readArrayItems(const ArrayInfo &array, void *value)
{
    while (m_in.readNextStartElement())
        appendItem(array, value);
}

void XmlValueReader::appendItem(const ArrayInfo &array, void *value)
{
    switch (array.itemKind) {
    case ValueKind::Record: {
        auto *list = static_cast<RecordListBase *>(value);
        if (isNil()) {
            m_in.skipCurrentElement();
            list->appendItem(nullptr);
            return;
        }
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
        static_cast<QList<int> *>(value)->append(enumFromText(array.itemType.enumeration(), m_in.readElementText()));
        return;
    default:
        throw SoapError(QStringLiteral("Arrays of this item type cannot be read: %1").arg(QLatin1String(array.className)));
    }
}

} // namespace korva::webservices::soap
