#pragma once

#include "korva/plugin.h"

#include <QString>

// The built plug-in's file: the build folder's copy when the test runs
// under CTest, else the one this test was built against.
QString pluginLibraryPath();

// The plug-in as the host holds it: loaded, its three exports, unloaded.
class LoadedPlugin
{
public:
    LoadedPlugin();
    ~LoadedPlugin();
    LoadedPlugin(const LoadedPlugin &) = delete;
    LoadedPlugin &operator=(const LoadedPlugin &) = delete;

    void unload();

    DBSyncFn DBSync = nullptr;
    Ex_F_RegrasCTeFn Ex_F_RegrasCTe = nullptr;
    LibExitFn LibExit = nullptr;

private:
    void *m_handle;
};
