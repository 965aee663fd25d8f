/*
 * Runs load-time setup in one order, service registrations and then the boleto dictionary, and
 * undoes it in reverse.
 */
#include "plugin/moduleinit.h"

#include "json/boletofielddictionary.h"
#include "webservices/registration.h"

namespace korva::plugin {

void initialiseAtLoad()
{
    webservices::registerServiceModules();
    json::createBoletoFieldDictionary();
}

void finaliseAtUnload()
{
    json::releaseBoletoFieldDictionary();
    webservices::unregisterServiceModules();
}

} // namespace korva::plugin
