#include "korva/plugin.h"

#include "plugin/exportguard.h"
#include "plugin/lifecycle.h"
#include "plugin/moduleinit.h"

namespace {

// Library attach and detach: one ordered routine each, nothing scattered.
// Detach rides on a static object made after everything attach made, so it
// runs before those statics go: at dlclose, and also at the process's exit
// when the library stays loaded (a destructor function would run only after
// the statics are gone there).
struct LoadedModule
{
    LoadedModule() { korva::plugin::initialiseAtLoad(); }
    ~LoadedModule() { korva::plugin::finaliseAtUnload(); }
    LoadedModule(const LoadedModule &) = delete;
    LoadedModule &operator=(const LoadedModule &) = delete;
};

} // namespace

__attribute__((constructor)) static void attachModule()
{
    static LoadedModule module;
}

extern "C" {

KORVA_EXPORT void KORVA_CALL DBSync(void *, void *connection, void *)
{
    korva::plugin::runExport("DBSync",
                             [connection] { korva::plugin::Lifecycle::DBSync(connection); });
}

KORVA_EXPORT void KORVA_CALL Ex_F_RegrasCTe(void *, unsigned char modal)
{
    korva::plugin::runExport("Ex_F_RegrasCTe",
                             [modal] { korva::plugin::Lifecycle::Ex_F_RegrasCTe(modal != 0); });
}

KORVA_EXPORT int KORVA_CALL AplicaVigencias(void)
{
    int applied = -1;
    korva::plugin::runExport("AplicaVigencias",
                             [&applied] { applied = korva::plugin::Lifecycle::AplicaVigencias(); });
    return applied;
}

KORVA_EXPORT void KORVA_CALL LibExit(void)
{
    korva::plugin::runExport("LibExit", [] { korva::plugin::Lifecycle::LibExit(); });
}
}
