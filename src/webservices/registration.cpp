/*
 * Registers every described SOAP service module into the invocation and remotable-type registries,
 * using settings read from the environment. A mutex and a flag make repeated registration a no-op.
 * Unregistering clears both registries and resets the flag, so a later registration runs in full
 * again.
 */
#include "webservices/registration.h"

#include "webservices/models/service_modules.h"
#include "webservices/soap/invokableregistry.h"
#include "webservices/soap/registries.h"
#include "webservices/soap/remotabletyperegistry.h"
#include "webservices/soap/servicesettings.h"

#include <mutex>

namespace korva::webservices {

namespace {

std::mutex registrationMutex;
bool registered = false;

} // namespace

void registerServiceModules()
{
    std::lock_guard lock(registrationMutex);
    // Only the first call after load, or after an unregister, does any work.
    if (registered)
        return;
    const soap::ServiceSettings settings = soap::ServiceSettings::fromEnvironment();
    for (const soap::ModuleDescription *module : serviceModules())
        soap::registerModule(*module, soap::InvRegistry(), soap::RemTypeRegistry(), settings);
    registered = true;
}

void unregisterServiceModules()
{
    std::lock_guard lock(registrationMutex);
    // Clearing empties the registries entirely, including entries this file did not add.
    soap::InvRegistry().clear();
    soap::RemTypeRegistry().clear();
    registered = false;
}

} // namespace korva::webservices
