/*
 * Keeps the plug-in library open through dlopen and exposes its exports as public function
 * pointers. load opens the file and resolves them. unload, also run by the destructor, closes the
 * handle and clears every pointer, so none can point into a closed library.
 */
#include "pluginlibrary.h"

#include <QFileInfo>

#include <dlfcn.h>

namespace korva::host {

PluginLibrary::~PluginLibrary()
{
    unload();
}

bool PluginLibrary::load(const QString &path, QString *error)
{
    // The existence check gives a clearer message than dlerror would.
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("the plug-in %1 was not found").arg(path);
        return false;
    }
    // RTLD_NOW resolves every symbol here, so a missing dependency fails at load rather than at
    // the first call. RTLD_LOCAL keeps the plug-in's symbols out of the global namespace.
    m_handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        *error = QStringLiteral("cannot load the plug-in %1: %2")
                         .arg(path, QString::fromLocal8Bit(dlerror()));
        return false;
    }
    // Appends one line per missing export, so the message lists every one missing, not just the
    // first.
    const auto resolve = [&](const char *name) {
        void *symbol = dlsym(m_handle, name);
        if (!symbol)
            *error += QStringLiteral("the plug-in %1 does not export %2\n")
                              .arg(path, QLatin1StringView(name));
        return symbol;
    };
    dbSync = reinterpret_cast<DBSyncFn>(resolve("DBSync"));
    openRegrasCTe = reinterpret_cast<Ex_F_RegrasCTeFn>(resolve("Ex_F_RegrasCTe"));
    libExit = reinterpret_cast<LibExitFn>(resolve("LibExit"));
    // Looked up directly, without `resolve`, because this export is optional and its absence is no
    // error.
    applyDueVersions = reinterpret_cast<AplicaVigenciasFn>(dlsym(m_handle, "AplicaVigencias"));
    if (!dbSync || !openRegrasCTe || !libExit) {
        *error = error->trimmed();
        unload();
        return false;
    }
    return true;
}

void PluginLibrary::unload()
{
    if (m_handle)
        dlclose(m_handle);
    m_handle = nullptr;
    dbSync = nullptr;
    openRegrasCTe = nullptr;
    libExit = nullptr;
    applyDueVersions = nullptr;
}

} // namespace korva::host
