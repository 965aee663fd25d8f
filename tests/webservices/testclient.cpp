/*
 * Builds a SOAP client for one interface on the process-wide registries after registering every
 * service module.
 */
#include "testclient.h"

#include "webservices/registration.h"
#include "webservices/soap/registries.h"

using namespace korva::webservices;

soap::SoapClient registeredClient(const soap::InterfaceInfo &iface)
{
    registerServiceModules();
    return soap::SoapClient(iface, soap::InvRegistry(), soap::RemTypeRegistry());
}
