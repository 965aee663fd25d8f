/*
 * Opens the plug-in library with dlopen and looks up its three exports with dlsym. Construction
 * throws std::runtime_error if the library fails to load or any export is missing. unload closes
 * the handle and sets it to null, so the destructor does nothing after an explicit unload.
 */
#include "loadedplugin.h"

#include <dlfcn.h>

#include <stdexcept>

QString pluginLibraryPath()
{
    const QString buildDir = qEnvironmentVariable("KORVA_BUILD_DIR");
    return buildDir.isEmpty() ? QStringLiteral(KORVA_PLUGIN_LIBRARY)
                              : buildDir + QStringLiteral("/N51830_QX73914.so");
}

LoadedPlugin::LoadedPlugin()
    : m_handle(dlopen(pluginLibraryPath().toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL))
{
    if (!m_handle)
        throw std::runtime_error(dlerror());
    DBSync = reinterpret_cast<DBSyncFn>(dlsym(m_handle, "DBSync"));
    Ex_F_RegrasCTe = reinterpret_cast<Ex_F_RegrasCTeFn>(dlsym(m_handle, "Ex_F_RegrasCTe"));
    LibExit = reinterpret_cast<LibExitFn>(dlsym(m_handle, "LibExit"));
    if (!DBSync || !Ex_F_RegrasCTe || !LibExit)
        throw std::runtime_error("an export is missing");
}

LoadedPlugin::~LoadedPlugin()
{
    unload();
}

void LoadedPlugin::unload()
{
    if (m_handle)
        dlclose(m_handle);
    m_handle = nullptr;
}
