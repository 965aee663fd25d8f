/*
 * Declares what the invokable registry keeps. Each InterfaceEntry holds a namespace, encoding,
 * SOAP action template and operations; each OperationEntry holds its return name, options and
 * ParamEntry list. InvokableRegistry appends entries to m_entries in registration order and
 * indexes them by the address of their InterfaceInfo. One mutex guards the entries, the index and
 * the call counters.
 */
#pragma once

#include "webservices/soap/interfaceinfo.h"

#include <QHash>
#include <QString>

#include <mutex>
#include <optional>
#include <vector>

namespace korva::webservices::soap {

enum class InvokeOption { DocumentStyle };

// Settings from RegisterParamInfo: ns and arrayItemName come from the attribute text, and options
// accumulate by OR.
struct ParamEntry
{
    QString name;
    QString ns;
    QString arrayItemName;
    quint32 options = 0;
};

struct OperationEntry
{
    QString name;
    // Element name of the result, taken from the ReturnName part; empty until one is registered.
    QString returnName;
    quint32 returnOptions = 0;
    std::vector<ParamEntry> params;

    const ParamEntry *param(const QString &paramName) const;
};

struct InterfaceEntry
{
    // The InterfaceInfo passed to RegisterInterface, not owned. findByName and findByGuid
    // dereference it, so it must outlive its use here.
    const InterfaceInfo *info = nullptr;
    QString ns;
    QString encoding;
    // May contain %operationName%, which soapAction() replaces with the operation's name.
    QString soapActionTemplate;
    bool documentStyle = false;
    std::vector<OperationEntry> operations;

    const OperationEntry *operation(const QString &name) const;
    QString soapAction(const QString &operationName) const;
};

// How many times each registration operation was called (repeats included).
struct InvokableRegistrationCalls
{
    int interfaces = 0;
    int soapActions = 0;
    int invokeOptions = 0;
    int methodInfos = 0;
    int paramInfos = 0;
};

// The invokable-interface registry: what each service interface is bound to.
// Every registration and lookup runs under the registry's own lock.
class InvokableRegistry
{
public:
    void RegisterInterface(const InterfaceInfo &iface,
                           const QString &ns,
                           const QString &wsdlEncoding,
                           const QString &documentation = {},
                           const QString &externalName = {});
    void RegisterDefaultSOAPAction(const InterfaceInfo &iface, const QString &actionTemplate);
    void RegisterInvokeOptions(const InterfaceInfo &iface, InvokeOption option);
    void RegisterMethodInfo(const InterfaceInfo &iface,
                            const QString &operation,
                            const QString &externalName,
                            const QString &returnAttribute,
                            quint32 options);
    void RegisterParamInfo(const InterfaceInfo &iface,
                           const QString &operation,
                           const QString &param,
                           const QString &externalName,
                           const QString &attribute,
                           quint32 options);

    std::optional<InterfaceEntry> find(const InterfaceInfo &iface) const;
    // First registered interface of that name.
    std::optional<InterfaceEntry> findByName(const QString &name) const;
    std::vector<InterfaceEntry> findByGuid(const QString &guid) const;
    qsizetype interfaceCount() const;
    InvokableRegistrationCalls calls() const;
    void clear();

private:
    // Both helpers expect the caller to hold m_mutex.
    InterfaceEntry *entryLocked(const InterfaceInfo &iface);
    OperationEntry &operationLocked(InterfaceEntry &entry, const QString &name);

    mutable std::mutex m_mutex;
    std::vector<InterfaceEntry> m_entries;
    // Two distinct InterfaceInfo objects with equal names are separate entries, since the key is
    // the address.
    QHash<const InterfaceInfo *, size_t> m_byInterface;
    InvokableRegistrationCalls m_calls;
};

// Reads `Name="value"` parts of a registration attribute such as
// [Namespace="urn:x", ArrayItemName="item"].
QString attributePart(const QString &attribute, const QString &name);

} // namespace korva::webservices::soap
