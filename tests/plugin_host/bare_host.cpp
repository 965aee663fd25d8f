// A host that brings no QApplication: with none at all the module creates its
// own and takes it down again at LibExit; with only a QCoreApplication it
// refuses. The host catches nothing: no export may let an exception out.
// Prints what it saw, one "key=value" per line.
#include "korva/plugin.h"

#include <QApplication>
#include <QSqlDatabase>

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    const bool withCoreApplication = std::strcmp(argv[1], "core") == 0;
    std::unique_ptr<QCoreApplication> core;
    if (withCoreApplication)
        core = std::make_unique<QCoreApplication>(argc, argv);

    void *library = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return 3;
    auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(library, "DBSync"));
    auto libExit = reinterpret_cast<LibExitFn>(dlsym(library, "LibExit"));

    // A connection that is not open: DBSync gets as far as adopting it.
    QSqlDatabase closed;
    dbSync(nullptr, &closed, nullptr);
    std::printf("application=%s\n",
                qobject_cast<QApplication *>(QCoreApplication::instance()) ? "widgets"
                : QCoreApplication::instance()                             ? "core"
                                                                           : "none");
    libExit();
    std::printf("after=%s\n", QCoreApplication::instance() ? "present" : "none");
    dlclose(library);
    return 0;
}
