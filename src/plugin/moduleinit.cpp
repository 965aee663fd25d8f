#include "plugin/moduleinit.h"

namespace korva::plugin {

void initialiseAtLoad()
{
    // In this order:
    // 1. the web-service client models register with the SOAP runtime here;
    // 2. the boleto field dictionary is built here.
}

void finaliseAtUnload()
{
    // In the reverse order of initialiseAtLoad():
    // 2. the boleto field dictionary is released here;
    // 1. the SOAP registrations are taken back here.
}

} // namespace korva::plugin
