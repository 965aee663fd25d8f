#pragma once

#include "webservices/soap/typeinfo.h"

#include <QHash>
#include <QString>

#include <vector>

namespace korva::webservices::soap {

class SafeXmlReader;

// Reads values written by XmlValueWriter (or a peer speaking the same contracts)
// into typed storage. Elements the model does not know are skipped: the services'
// contracts grow, and records whose fields are not published must still read.
class XmlValueReader
{
public:
    explicit XmlValueReader(SafeXmlReader &in);

    // The reader stands on the value's start element; reads through its end element.
    void readValue(ValueKind kind, const TypeRef &type, void *value, quint32 options);
    // Reads the children of the current element into a record, through its end element.
    void readFields(TRemotable &record);

private:
    void readArrayItems(const ArrayInfo &array, void *value);
    void appendItem(const ArrayInfo &array, void *value);
    void readScalar(ValueKind kind, void *value, const QString &text);
    bool isNil() const;
    const QHash<QString, const FieldInfo *> &fieldsOf(const RecordInfo &info);

    SafeXmlReader &m_in;
    QHash<const RecordInfo *, QHash<QString, const FieldInfo *>> m_fieldMaps;
};

int enumFromText(const EnumInfo &info, const QString &text);

} // namespace korva::webservices::soap
