#pragma once

#include "webservices/soap/soapclient.h"

// A client of one interface on the module's registries, the service modules registered.
korva::webservices::soap::SoapClient registeredClient(
        const korva::webservices::soap::InterfaceInfo &iface);
