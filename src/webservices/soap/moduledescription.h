#pragma once

#include "webservices/soap/interfaceinfo.h"

#include <span>

namespace korva::webservices::soap {

class InvokableRegistry;
class RemotableTypeRegistry;
struct ServiceSettings;

// A namespace as a module names it; the values that are settings are resolved at
// registration.
struct NamespaceSpec
{
    enum Kind { TargetNamespace, DataContract, SerializationArrays, Message, Literal };
    Kind kind;
    const char *value; // CLR namespace (DataContract) or the literal URI
};

// One RegisterMethodInfo or RegisterParamInfo call, in registration order.
struct MethodRegistration
{
    bool isParam;
    const char *operation;
    const char *name;     // parameter name, or the result element name of a method
    int ns;               // index into the module's namespaces, -1 for none
    const char *itemName; // array item name or null
    quint32 options;
};

struct InterfaceRegistration
{
    const InterfaceInfo &(*iface)();
    int ns;
    const char *encoding;
    const char *soapAction; // "{ns}" stands for the interface's namespace
    bool documentStyle;
    std::span<const MethodRegistration> methods;
};

// One RegisterXSClass, RegisterXSInfo or RegisterExternalPropName call.
struct TypeRegistration
{
    enum Call { XSClass, XSInfo, ExternalPropName };
    Call call;
    TypeRef type;
    int ns;
    const char *internalName;
    const char *xmlName;  // null when equal to the internal name
    const char *propName; // ExternalPropName
    const char *itemName; // ExternalPropName
};

// Everything one service module registers at load.
struct ModuleDescription
{
    const char *name;
    std::span<const NamespaceSpec> namespaces;
    std::span<const InterfaceRegistration> interfaces;
    std::span<const TypeRegistration> types;
};

// Runs a module's registration routine: interfaces, then method and parameter
// information in interface order, then types in the module's declaration order
// (enumerations, aliases, arrays, then records, each group by class name).
void registerModule(const ModuleDescription &module,
                    InvokableRegistry &interfaces,
                    RemotableTypeRegistry &types,
                    const ServiceSettings &settings);

} // namespace korva::webservices::soap
