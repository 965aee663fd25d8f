#pragma once

#include <QString>

namespace korva::plugin {

// Where the module connects when the host did not attach its own connection.
// Read from the ini file named by KORVA_SETTINGS (group [Database]: Driver,
// ServerName, UserName, Password, RolePassword) and then from the
// environment (KORVA_DB_DRIVER, KORVA_DB_SERVER_NAME, KORVA_DB_USER_NAME,
// KORVA_DB_PASSWORD, KORVA_DB_ROLE_PASSWORD), which wins. Nothing is built in.
struct DeploymentSettings
{
    QString driver;
    QString serverName;
    QString userName;
    QString password;
    QString rolePassword; // never shown, logged or put into an error text

    static DeploymentSettings load();
};

} // namespace korva::plugin
