#pragma once

#include "webservices/soap/typeinfo.h"

#include <QHash>
#include <QString>
#include <QXmlStreamWriter>

namespace korva::webservices::soap {

class RemotableTypeRegistry;

// Writes values (records, arrays, scalars) as XML elements, following the XML
// options and the names and namespaces the registry holds.
class XmlValueWriter
{
public:
    enum class Style { Literal, Encoded };

    XmlValueWriter(QXmlStreamWriter &out, const RemotableTypeRegistry &types, Style style);

    // itemName/itemNs apply to arrays; empty values fall back to the registered ones.
    void writeValue(const QString &ns,
                    const QString &name,
                    ValueKind kind,
                    const TypeRef &type,
                    const void *value,
                    quint32 options,
                    const QString &itemName = {},
                    const QString &itemNs = {});

private:
    void writeRecordElement(const QString &ns,
                            const QString &name,
                            const TRemotable *record,
                            quint32 options);
    void writeFields(const TRemotable &record, const RecordInfo &level);
    void writeArray(const QString &ns,
                    const QString &name,
                    const ArrayInfo &array,
                    const void *value,
                    quint32 options,
                    const QString &itemName,
                    const QString &itemNs);
    void writeItem(const QString &ns,
                   const QString &name,
                   const ArrayInfo &array,
                   const void *value,
                   qsizetype i);
    void writeNil(const QString &ns, const QString &name);
    void writeXmlFragment(const QString &fragment);
    QString typeNamespace(const void *info);
    QString defaultItemName(const ArrayInfo &array);

    QXmlStreamWriter &m_out;
    const RemotableTypeRegistry &m_types;
    Style m_style;
    QHash<const void *, QString> m_namespaces;
};

// Text forms of the scalar kinds shared by writer and reader.
QString scalarToText(ValueKind kind, const void *value);
QString enumToText(const EnumInfo &info, int ordinal);

} // namespace korva::webservices::soap
