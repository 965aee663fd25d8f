/*
 * Function-local statics give each registry a single instance, built on the first call; C++11
 * makes that construction thread-safe.
 */
#include "webservices/soap/registries.h"

#include "webservices/soap/invokableregistry.h"
#include "webservices/soap/remotabletyperegistry.h"

namespace korva::webservices::soap {

InvokableRegistry &InvRegistry()
{
    static InvokableRegistry registry;
    return registry;
}

RemotableTypeRegistry &RemTypeRegistry()
{
    static RemotableTypeRegistry registry;
    return registry;
}

} // namespace korva::webservices::soap
