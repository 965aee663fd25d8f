#pragma once

#include "webservices/soap/typeinfo.h"

#include <QHash>
#include <QString>

#include <mutex>
#include <optional>
#include <vector>

namespace korva::webservices::soap {

enum class MultiRefOption { Default };

// One XML identity of a type: a record class, an array, an enumeration or an alias.
struct TypeEntry
{
    ValueKind kind = ValueKind::None; // Record, Array, Enum, or the alias's kind
    const void *info = nullptr;       // RecordInfo, ArrayInfo, EnumInfo or AliasInfo
    QString ns;
    QString internalName;
    QString xmlName;
};

struct RemotableRegistrationCalls
{
    int xsClasses = 0;
    int xsInfos = 0;
    int externalPropNames = 0;
};

// The remotable-type registry: the XML name and namespace of every registered type and
// the array item names of array properties. Every registration and lookup runs under
// the registry's own lock.
class RemotableTypeRegistry
{
public:
    void RegisterXSClass(const RecordInfo &record,
                         const QString &ns,
                         const QString &internalName,
                         const QString &xmlName = {},
                         bool isScalar = false,
                         MultiRefOption multiRef = MultiRefOption::Default);
    void RegisterXSInfo(const ArrayInfo &array,
                        const QString &ns,
                        const QString &internalName,
                        const QString &xmlName = {});
    void RegisterXSInfo(const EnumInfo &enumeration,
                        const QString &ns,
                        const QString &internalName,
                        const QString &xmlName = {});
    void RegisterXSInfo(const AliasInfo &alias,
                        const QString &ns,
                        const QString &internalName,
                        const QString &xmlName = {});
    void RegisterExternalPropName(const RecordInfo &record,
                                  const QString &propName,
                                  const QString &attribute);

    // First entry registered for the type.
    std::optional<TypeEntry> findByType(const void *info) const;
    // First entry registered under that XML name and namespace: the type class comes
    // before its element class.
    std::optional<TypeEntry> findByXmlName(const QString &xmlName, const QString &ns) const;
    std::vector<TypeEntry> entriesByXmlName(const QString &xmlName, const QString &ns) const;
    // Item name registered for an array property; empty when none was.
    QString arrayItemName(const RecordInfo &record, const QString &propName) const;

    qsizetype entryCount() const;
    RemotableRegistrationCalls calls() const;
    void clear();

private:
    void addLocked(ValueKind kind,
                   const void *info,
                   const QString &ns,
                   const QString &internalName,
                   const QString &xmlName);

    mutable std::mutex m_mutex;
    std::vector<TypeEntry> m_entries;
    QHash<QPair<const void *, QString>, size_t> m_byTypeAndName;
    QHash<const void *, size_t> m_byType;
    QHash<QPair<QString, QString>, size_t> m_byXmlName;
    QHash<QPair<const void *, QString>, QString> m_itemNames;
    RemotableRegistrationCalls m_calls;
};

} // namespace korva::webservices::soap
