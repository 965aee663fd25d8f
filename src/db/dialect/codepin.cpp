#include "db/dialect/codepin.h"

#include <dlfcn.h>

namespace korva::db {

void keepThisCodeLoaded()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&keepThisCodeLoaded), &info) || !info.dli_fname)
        return;
    // The library is already loaded: this only marks it never to be unloaded.
    // The handle is kept on purpose, it is never closed.
    dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace korva::db
