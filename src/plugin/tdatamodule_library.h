#pragma once

#include "framework/core/gridstyle.h"
#include "plugin/deploymentsettings.h"

#include <QObject>

namespace korva::db {
class Database;
}
namespace korva::framework {
class LanguageDispatcher;
}

namespace korva::plugin {

// What every screen shares: the one connection `Database1` (alias
// "Data_Base"), the language dispatcher every translated form follows, and
// the grids' style sheets and texts.
class TDataModule_Library : public QObject
{
public:
    explicit TDataModule_Library(QObject *parent = nullptr);
    ~TDataModule_Library() override; // an adopted connection stays open

    framework::LanguageDispatcher *siLangDispatcher_Main = nullptr;
    db::Database *Database1 = nullptr;
    const framework::GridStyle Default = framework::GridStyle::Default();
    const framework::GridStyle Default2 = framework::GridStyle::Default2();

    void SetEmpresa(double codigo_empresa);

    // Loads the grids' texts from the translation file beside the host's
    // executable, when there is one.
    void DataModuleCreate();
    // Prepares a connection the module opened itself: role, NLS, company.
    void Database1AfterConnect(db::Database &database);

private:
    static QStringList designTimeParams(const DeploymentSettings &settings);

    DeploymentSettings m_settings;
};

// The module's instance, alive from the first DBSync until LibExit.
extern TDataModule_Library *DataModule_Library;

} // namespace korva::plugin
