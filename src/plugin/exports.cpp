#include "korva/plugin.h"

#include "plugin/lifecycle.h"
#include "plugin/moduleinit.h"

// Library attach and detach: one ordered routine each, nothing scattered.
__attribute__((constructor)) static void attachModule()
{
    korva::plugin::initialiseAtLoad();
}

__attribute__((destructor)) static void detachModule()
{
    korva::plugin::finaliseAtUnload();
}

extern "C" {

KORVA_EXPORT void KORVA_CALL DBSync(void *, void *connection, void *)
{
    korva::plugin::Lifecycle::DBSync(connection);
}

KORVA_EXPORT void KORVA_CALL Ex_F_RegrasCTe(void *, unsigned char modal)
{
    korva::plugin::Lifecycle::Ex_F_RegrasCTe(modal != 0);
}

KORVA_EXPORT void KORVA_CALL LibExit(void)
{
    korva::plugin::Lifecycle::LibExit();
}
}
