/*
 * Fills the database settings from an optional ini file, then lets environment variables override
 * each entry. Every entry starts empty, and a missing file or key keeps the value it had.
 */
#include "plugin/deploymentsettings.h"

#include <QSettings>

namespace korva::plugin {

namespace {
// The file is read first and the variable last, so a set variable wins even when it is empty.
void readInto(QString &value, const QSettings *file, const char *key, const char *variable)
{
    if (file)
        value = file->value(QString::fromLatin1(key), value).toString();
    if (qEnvironmentVariableIsSet(variable))
        value = qEnvironmentVariable(variable);
}
} // namespace

DeploymentSettings DeploymentSettings::load()
{
    DeploymentSettings settings;
    const QString path = qEnvironmentVariable("KORVA_SETTINGS");
    std::unique_ptr<QSettings> file;
    // Without KORVA_SETTINGS no file is opened, and only the environment counts.
    if (!path.isEmpty()) {
        file = std::make_unique<QSettings>(path, QSettings::IniFormat);
        file->beginGroup(QStringLiteral("Database"));
    }
    readInto(settings.driver, file.get(), "Driver", "KORVA_DB_DRIVER");
    readInto(settings.serverName, file.get(), "ServerName", "KORVA_DB_SERVER_NAME");
    readInto(settings.userName, file.get(), "UserName", "KORVA_DB_USER_NAME");
    readInto(settings.password, file.get(), "Password", "KORVA_DB_PASSWORD");
    readInto(settings.rolePassword, file.get(), "RolePassword", "KORVA_DB_ROLE_PASSWORD");
    return settings;
}

} // namespace korva::plugin
