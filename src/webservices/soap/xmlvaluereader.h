#pragma once

#include "webservices/soap/typeinfo.h"

#include <QHash>
#include <QString>

#include <optional>
#include <unordered_map>
#include <vector>

namespace korva::webservices::soap {

class SafeXmlReader;
class SoapError;

// Reads values written by XmlValueWriter (or a peer speaking the same contracts)
// into typed storage. Elements the model does not know are skipped: the services'
// contracts grow, and records whose fields are not published must still read. For the
// same reason an enumerator the model does not know leaves its field unset, with a
// warning in the log, instead of failing the whole answer.
class XmlValueReader
{
public:
    explicit XmlValueReader(SafeXmlReader &in);

    // The reader stands on the value's start element; reads through its end element.
    // False when the element leaves the value unset: nil for a kind without a null
    // (numbers, flags, enumerations), or an unknown enumerator.
    bool readValue(ValueKind kind, const TypeRef &type, void *value, quint32 options);
    // Reads the children of the current element into a record, through its end element.
    void readFields(TRemotable &record);

private:
    void readArrayItems(const ArrayInfo &array, void *value);
    std::optional<int> readEnumerator(const EnumInfo &info);
    void appendItem(const ArrayInfo &array, void *value);
    void readScalar(ValueKind kind, void *value, const QString &text);
    template<typename T>
    void storeInteger(void *value, const QString &text);
    SoapError invalidValue(const QString &text, const char *expected) const;
    bool isNil() const;
    // The fields of a record and its bases by element name, looked up without copying
    // the name the reader holds.
    struct FieldMap
    {
        std::vector<QString> names; // the texts the keys view
        QHash<QStringView, const FieldInfo *> byName;
    };
    const FieldMap &fieldsOf(const RecordInfo &info);

    SafeXmlReader &m_in;
    std::unordered_map<const RecordInfo *, FieldMap> m_fieldMaps;
};

// The ordinal of an enumerator given by its XML name; none for a name not listed.
std::optional<int> enumFromText(const EnumInfo &info, const QString &text);

} // namespace korva::webservices::soap
