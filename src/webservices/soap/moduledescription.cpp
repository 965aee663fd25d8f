/*
 * Turns a ModuleDescription into registry calls. Namespaces are resolved once into a vector that
 * interface, parameter and type registrations index by position, with -1 meaning none. All
 * interfaces are registered before any method or parameter info, because the registry ignores such
 * info for interfaces it does not yet hold. Types follow, each routed to the registry call its
 * TypeRegistration names.
 */
#include "webservices/soap/moduledescription.h"

#include "webservices/soap/invokableregistry.h"
#include "webservices/soap/remotabletyperegistry.h"
#include "webservices/soap/servicesettings.h"

#include <QStringList>

#include <vector>

namespace korva::webservices::soap {

namespace {

// TargetNamespace and DataContract ask ServiceSettings, the latter with the CLR namespace in
// value. SerializationArrays and Message are fixed constants. Literal, or any other kind, leaves
// the switch and returns value as UTF-8 text.
QString resolve(const NamespaceSpec &source, const QString &module, const ServiceSettings &settings)
{
    switch (source.kind) {
    case NamespaceSpec::TargetNamespace:
        return settings.targetNamespace(module);
    case NamespaceSpec::DataContract:
        return settings.dataContractNamespace(QLatin1String(source.value));
    case NamespaceSpec::SerializationArrays:
        return QLatin1String(SerializationArraysNamespace);
    case NamespaceSpec::Message:
        return QLatin1String(MessageNamespace);
    case NamespaceSpec::Literal:
        break;
    }
    return QString::fromUtf8(source.value);
}

// Maps a null pointer to a null QString, so optional fields of the description need no special
// case.
QString text(const char *value)
{
    return value ? QString::fromUtf8(value) : QString();
}

// Builds the attribute text that attributePart reads back. Namespace urn:x with item name item
// gives [Namespace="urn:x", ArrayItemName="item"], and neither gives an empty string.
QString paramAttribute(const QString &ns, const char *itemName)
{
    QStringList parts;
    if (!ns.isEmpty())
        parts << QStringLiteral("Namespace=\"%1\"").arg(ns);
    if (itemName)
        parts << QStringLiteral("ArrayItemName=\"%1\"").arg(QLatin1String(itemName));
    return parts.isEmpty() ? QString() : u'[' + parts.join(QStringLiteral(", ")) + u']';
}

} // namespace

void registerModule(const ModuleDescription &module,
                    InvokableRegistry &interfaces,
                    RemotableTypeRegistry &types,
                    const ServiceSettings &settings)
{
    const QString moduleName = QLatin1String(module.name);
    std::vector<QString> ns;
    ns.reserve(module.namespaces.size());
    for (const NamespaceSpec &source : module.namespaces)
        ns.push_back(resolve(source, moduleName, settings));
    // A negative index yields an empty namespace; any other index must be a valid position in
    // module.namespaces.
    const auto nsAt = [&ns](int index) { return index < 0 ? QString() : ns[size_t(index)]; };

    for (const InterfaceRegistration &reg : module.interfaces) {
        const InterfaceInfo &iface = reg.iface();
        const QString target = nsAt(reg.ns);
        interfaces.RegisterInterface(iface, target, text(reg.encoding));
        // {ns} becomes the interface's resolved namespace, so {ns}/%operationName% with urn:svc
        // gives urn:svc/%operationName%. The registry fills in the operation name per call.
        interfaces.RegisterDefaultSOAPAction(iface,
                                             text(reg.soapAction)
                                                     .replace(QStringLiteral("{ns}"), target));
        if (reg.documentStyle)
            interfaces.RegisterInvokeOptions(iface, InvokeOption::DocumentStyle);
    }
    // A second pass, so every interface of the module already has an entry when its method and
    // parameter info arrive.
    for (const InterfaceRegistration &reg : module.interfaces) {
        const InterfaceInfo &iface = reg.iface();
        for (const MethodRegistration &m : reg.methods) {
            if (m.isParam) {
                interfaces.RegisterParamInfo(iface,
                                             text(m.operation),
                                             text(m.name),
                                             {},
                                             paramAttribute(nsAt(m.ns), m.itemName),
                                             m.options);
            } else {
                // The result name is wrapped as [ReturnName="..."] so RegisterMethodInfo can
                // extract it with attributePart.
                interfaces.RegisterMethodInfo(iface,
                                              text(m.operation),
                                              {},
                                              QStringLiteral("[ReturnName=\"%1\"]").arg(text(m.name)),
                                              m.options);
            }
        }
    }
    for (const TypeRegistration &t : module.types) {
        switch (t.call) {
        case TypeRegistration::XSClass:
            types.RegisterXSClass(t.type.record(),
                                  nsAt(t.ns),
                                  text(t.internalName),
                                  text(t.xmlName));
            break;
        case TypeRegistration::XSInfo:
            // The overload is chosen by which accessor of the type is set: array first, then
            // enumeration, otherwise alias.
            if (t.type.array)
                types.RegisterXSInfo(t.type.array(),
                                     nsAt(t.ns),
                                     text(t.internalName),
                                     text(t.xmlName));
            else if (t.type.enumeration)
                types.RegisterXSInfo(t.type.enumeration(),
                                     nsAt(t.ns),
                                     text(t.internalName),
                                     text(t.xmlName));
            else
                types.RegisterXSInfo(t.type.alias(),
                                     nsAt(t.ns),
                                     text(t.internalName),
                                     text(t.xmlName));
            break;
        case TypeRegistration::ExternalPropName:
            // The item name goes in the same bracketed attribute form that parameter registrations
            // use.
            types.RegisterExternalPropName(t.type.record(),
                                           text(t.propName),
                                           QStringLiteral("[ArrayItemName=\"%1\"]")
                                                   .arg(text(t.itemName)));
            break;
        }
    }
}

} // namespace korva::webservices::soap
