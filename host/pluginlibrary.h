#pragma once

#include "korva/plugin.h"

#include <QString>

namespace korva::host {

// The plug-in, loaded with dlopen for as long as this object lives.
class PluginLibrary
{
public:
    PluginLibrary() = default;
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary &) = delete;
    PluginLibrary &operator=(const PluginLibrary &) = delete;

    // Loads the library and resolves the three exports; on failure returns
    // false with a message naming the file and what is missing.
    bool load(const QString &path, QString *error);
    void unload();

    DBSyncFn dbSync = nullptr;
    Ex_F_RegrasCTeFn openRegrasCTe = nullptr;
    LibExitFn libExit = nullptr;
    // None when the plug-in predates versions of the rules.
    AplicaVigenciasFn applyDueVersions = nullptr;

private:
    void *m_handle = nullptr;
};

} // namespace korva::host
