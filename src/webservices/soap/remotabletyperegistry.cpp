/*
 * Keeps each registered type as a TypeEntry in one vector and indexes it three ways: by type and
 * internal name, to drop repeated registrations; by type alone; and by XML name and namespace.
 * Each index keeps the first entry that fills its key, so lookups return the earliest
 * registration, while entriesByXmlName scans the vector for all of them. Every public method takes
 * the mutex, and addLocked expects its caller to hold it. Array item names of record properties
 * live in a separate map keyed by record and property name.
 */
#include "webservices/soap/remotabletyperegistry.h"

#include "webservices/soap/invokableregistry.h"

namespace korva::webservices::soap {

// The scalar flag and the multi-reference option are accepted but do not change the stored entry.
void RemotableTypeRegistry::RegisterXSClass(const RecordInfo &record,
                                            const QString &ns,
                                            const QString &internalName,
                                            const QString &xmlName,
                                            bool,
                                            MultiRefOption)
{
    std::lock_guard lock(m_mutex);
    ++m_calls.xsClasses;
    addLocked(ValueKind::Record, &record, ns, internalName, xmlName);
}

void RemotableTypeRegistry::RegisterXSInfo(const ArrayInfo &array,
                                           const QString &ns,
                                           const QString &internalName,
                                           const QString &xmlName)
{
    std::lock_guard lock(m_mutex);
    ++m_calls.xsInfos;
    addLocked(ValueKind::Array, &array, ns, internalName, xmlName);
}

void RemotableTypeRegistry::RegisterXSInfo(const EnumInfo &enumeration,
                                           const QString &ns,
                                           const QString &internalName,
                                           const QString &xmlName)
{
    std::lock_guard lock(m_mutex);
    ++m_calls.xsInfos;
    addLocked(ValueKind::Enum, &enumeration, ns, internalName, xmlName);
}

void RemotableTypeRegistry::RegisterXSInfo(const AliasInfo &alias,
                                           const QString &ns,
                                           const QString &internalName,
                                           const QString &xmlName)
{
    std::lock_guard lock(m_mutex);
    ++m_calls.xsInfos;
    // An alias is filed under the kind of the value it names, not under a kind of its own.
    addLocked(alias.kind, &alias, ns, internalName, xmlName);
}

void RemotableTypeRegistry::RegisterExternalPropName(const RecordInfo &record,
                                                     const QString &propName,
                                                     const QString &attribute)
{
    std::lock_guard lock(m_mutex);
    ++m_calls.externalPropNames;
    // Nothing is stored when the attribute yields no ArrayItemName part, and a later name for the
    // same record and property is ignored, so the first one stays.
    const QString itemName = attributePart(attribute, QStringLiteral("ArrayItemName"));
    const QPair<const void *, QString> key(&record, propName);
    if (!itemName.isEmpty() && !m_itemNames.contains(key))
        m_itemNames.insert(key, itemName);
}

void RemotableTypeRegistry::addLocked(ValueKind kind,
                                      const void *info,
                                      const QString &ns,
                                      const QString &internalName,
                                      const QString &xmlName)
{
    // The same type under the same internal name stays as first registered.
    const QPair<const void *, QString> key(info, internalName);
    if (m_byTypeAndName.contains(key))
        return;
    // The index is the entry's position before the push; entries are only removed all at once by
    // clear(), so stored positions stay valid.
    const size_t index = m_entries.size();
    // An empty XML name falls back to the internal name: RegisterXSClass(info, ns, "TFoo") is
    // found under ("TFoo", ns).
    const QString name = xmlName.isEmpty() ? internalName : xmlName;
    m_entries.push_back(TypeEntry{kind, info, ns, internalName, name});
    m_byTypeAndName.insert(key, index);
    // A type registered again under another internal name gets a second entry, but findByType
    // keeps returning the first.
    if (!m_byType.contains(info))
        m_byType.insert(info, index);
    const QPair<QString, QString> xmlKey(name, ns);
    // When two types share an XML name and namespace, findByXmlName returns the earlier one, and
    // entriesByXmlName returns both in registration order.
    if (!m_byXmlName.contains(xmlKey))
        m_byXmlName.insert(xmlKey, index);
}

std::optional<TypeEntry> RemotableTypeRegistry::findByType(const void *info) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_byType.constFind(info);
    if (it == m_byType.cend())
        return std::nullopt;
    // The entry is copied out, so the result stays valid after the lock is released or the
    // registry is cleared.
    return m_entries[*it];
}

std::optional<TypeEntry> RemotableTypeRegistry::findByXmlName(const QString &xmlName,
                                                              const QString &ns) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_byXmlName.constFind(qMakePair(xmlName, ns));
    if (it == m_byXmlName.cend())
        return std::nullopt;
    return m_entries[*it];
}

std::vector<TypeEntry> RemotableTypeRegistry::entriesByXmlName(const QString &xmlName,
                                                               const QString &ns) const
{
    std::lock_guard lock(m_mutex);
    std::vector<TypeEntry> found;
    // A linear scan in registration order, which also finds the entries the XML-name index passed
    // over.
    for (const TypeEntry &entry : m_entries) {
        if (entry.xmlName == xmlName && entry.ns == ns)
            found.push_back(entry);
    }
    return found;
}

QString RemotableTypeRegistry::arrayItemName(const RecordInfo &record, const QString &propName) const
{
    std::lock_guard lock(m_mutex);
    // QHash::value gives a default-constructed, empty QString for a missing key.
    return m_itemNames.value(qMakePair(static_cast<const void *>(&record), propName));
}

qsizetype RemotableTypeRegistry::entryCount() const
{
    std::lock_guard lock(m_mutex);
    return qsizetype(m_entries.size());
}

RemotableRegistrationCalls RemotableTypeRegistry::calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

void RemotableTypeRegistry::clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
    m_byTypeAndName.clear();
    m_byType.clear();
    m_byXmlName.clear();
    m_itemNames.clear();
    // The call counters restart at zero together with the entries.
    m_calls = {};
}

} // namespace korva::webservices::soap
