/*
 * Keeps one InterfaceEntry per registered InterfaceInfo, holding its namespace, encoding, SOAP
 * action template, document-style flag, and per-operation return and parameter details.
 * RegisterInterface must come first for an interface. The other Register calls look the entry up
 * through m_byInterface and do nothing when it is missing, while operations and parameters are
 * created on first mention. Every public method takes m_mutex, and the private ...Locked helpers
 * expect it held. Lookups return copies of entries, so callers hold no pointers into m_entries.
 */
#include "webservices/soap/invokableregistry.h"

namespace korva::webservices::soap {

// Finds each occurrence of name, skips spaces, and accepts it only when '=' follows; the value is
// the text between the next two double quotes. For [Namespace="urn:x", ArrayItemName="item"] and
// ArrayItemName it returns item. Without a match, or with an unclosed quote, the result is an
// empty string.
QString attributePart(const QString &attribute, const QString &name)
{
    // Plain scan: registration runs at load and must stay cheap.
    qsizetype from = 0;
    while ((from = attribute.indexOf(name, from)) >= 0) {
        qsizetype pos = from + name.size();
        while (pos < attribute.size() && attribute.at(pos).isSpace())
            ++pos;
        if (pos < attribute.size() && attribute.at(pos) == u'=') {
            const qsizetype open = attribute.indexOf(u'"', pos);
            const qsizetype close = open < 0 ? -1 : attribute.indexOf(u'"', open + 1);
            if (close > open)
                return attribute.mid(open + 1, close - open - 1);
        }
        // The search resumes at pos, after the match and any spaces that followed it.
        from = pos;
    }
    return {};
}

const ParamEntry *OperationEntry::param(const QString &paramName) const
{
    for (const ParamEntry &p : params) {
        if (p.name == paramName)
            return &p;
    }
    return nullptr;
}

const OperationEntry *InterfaceEntry::operation(const QString &name) const
{
    for (const OperationEntry &op : operations) {
        if (op.name == name)
            return &op;
    }
    return nullptr;
}

// Works on a copy because the method is const and replace edits in place. Every %operationName% is
// substituted, so urn:svc/%operationName% with GetItem gives urn:svc/GetItem, and an empty
// template yields an empty action.
QString InterfaceEntry::soapAction(const QString &operationName) const
{
    QString action = soapActionTemplate;
    return action.replace(QStringLiteral("%operationName%"), operationName);
}

void InvokableRegistry::RegisterInterface(const InterfaceInfo &iface,
                                          const QString &ns,
                                          const QString &wsdlEncoding,
                                          const QString &,
                                          const QString &)
{
    std::lock_guard lock(m_mutex);
    // The counter rises before the duplicate check, so repeats are counted even though they change
    // nothing.
    ++m_calls.interfaces;
    // Keyed by the object's address; a repeat keeps the first namespace and encoding.
    if (m_byInterface.contains(&iface))
        return;
    InterfaceEntry entry;
    entry.info = &iface;
    entry.ns = ns;
    entry.encoding = wsdlEncoding;
    // The index is taken before push_back, so it is the new entry's position. It stays valid
    // because entries are only appended until clear.
    m_byInterface.insert(&iface, m_entries.size());
    m_entries.push_back(std::move(entry));
}

void InvokableRegistry::RegisterDefaultSOAPAction(const InterfaceInfo &iface,
                                                  const QString &actionTemplate)
{
    std::lock_guard lock(m_mutex);
    ++m_calls.soapActions;
    // Unregistered interfaces are ignored; a later call overwrites the template.
    if (InterfaceEntry *entry = entryLocked(iface))
        entry->soapActionTemplate = actionTemplate;
}

void InvokableRegistry::RegisterInvokeOptions(const InterfaceInfo &iface, InvokeOption option)
{
    std::lock_guard lock(m_mutex);
    ++m_calls.invokeOptions;
    if (InterfaceEntry *entry = entryLocked(iface))
        entry->documentStyle = option == InvokeOption::DocumentStyle;
}

void InvokableRegistry::RegisterMethodInfo(const InterfaceInfo &iface,
                                           const QString &operation,
                                           const QString &,
                                           const QString &returnAttribute,
                                           quint32 options)
{
    std::lock_guard lock(m_mutex);
    ++m_calls.methodInfos;
    InterfaceEntry *entry = entryLocked(iface);
    if (!entry)
        return;
    // The operation is created on first mention, so method info may arrive before or after its
    // parameters.
    OperationEntry &op = operationLocked(*entry, operation);
    const QString returnName = attributePart(returnAttribute, QStringLiteral("ReturnName"));
    // An attribute without a quoted ReturnName keeps any earlier return name, while options are
    // always replaced.
    if (!returnName.isEmpty())
        op.returnName = returnName;
    op.returnOptions = options;
}

void InvokableRegistry::RegisterParamInfo(const InterfaceInfo &iface,
                                          const QString &operation,
                                          const QString &param,
                                          const QString &,
                                          const QString &attribute,
                                          quint32 options)
{
    std::lock_guard lock(m_mutex);
    ++m_calls.paramInfos;
    InterfaceEntry *entry = entryLocked(iface);
    if (!entry)
        return;
    OperationEntry &op = operationLocked(*entry, operation);
    ParamEntry *target = nullptr;
    // A parameter is created on first mention and reused by later calls for the same name.
    for (ParamEntry &p : op.params) {
        if (p.name == param)
            target = &p;
    }
    if (!target) {
        op.params.push_back(ParamEntry{param, {}, {}, 0});
        // The pointer is taken after push_back, which may have reallocated the vector.
        target = &op.params.back();
    }
    const QString ns = attributePart(attribute, QStringLiteral("Namespace"));
    if (!ns.isEmpty())
        target->ns = ns;
    const QString itemName = attributePart(attribute, QStringLiteral("ArrayItemName"));
    if (!itemName.isEmpty())
        target->arrayItemName = itemName;
    // Options accumulate by bitwise OR across calls, unlike method options, which are replaced.
    target->options |= options;
}

std::optional<InterfaceEntry> InvokableRegistry::find(const InterfaceInfo &iface) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_byInterface.constFind(&iface);
    if (it == m_byInterface.cend())
        return std::nullopt;
    // Returns a copy made under the lock, so later registrations do not affect it.
    return m_entries[*it];
}

std::optional<InterfaceEntry> InvokableRegistry::findByName(const QString &name) const
{
    std::lock_guard lock(m_mutex);
    for (const InterfaceEntry &entry : m_entries) {
        if (name == QLatin1String(entry.info->name))
            return entry;
    }
    return std::nullopt;
}

std::vector<InterfaceEntry> InvokableRegistry::findByGuid(const QString &guid) const
{
    std::lock_guard lock(m_mutex);
    std::vector<InterfaceEntry> found;
    for (const InterfaceEntry &entry : m_entries) {
        // Identifiers compare case-insensitively, and every match is returned, so distinct
        // InterfaceInfo objects with the same identifier all appear.
        if (guid.compare(QLatin1String(entry.info->guid), Qt::CaseInsensitive) == 0)
            found.push_back(entry);
    }
    return found;
}

qsizetype InvokableRegistry::interfaceCount() const
{
    std::lock_guard lock(m_mutex);
    return qsizetype(m_entries.size());
}

InvokableRegistrationCalls InvokableRegistry::calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

void InvokableRegistry::clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
    m_byInterface.clear();
    // Counters reset with the entries, so calls() reports only registrations since the last clear.
    m_calls = {};
}

InterfaceEntry *InvokableRegistry::entryLocked(const InterfaceInfo &iface)
{
    const auto it = m_byInterface.constFind(&iface);
    // The pointer into m_entries is usable only while the lock is held and nothing is appended.
    return it == m_byInterface.cend() ? nullptr : &m_entries[*it];
}

OperationEntry &InvokableRegistry::operationLocked(InterfaceEntry &entry, const QString &name)
{
    for (OperationEntry &op : entry.operations) {
        if (op.name == name)
            return op;
    }
    entry.operations.push_back(OperationEntry{name, {}, 0, {}});
    return entry.operations.back();
}

} // namespace korva::webservices::soap
