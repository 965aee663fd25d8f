#include "pix/pixsettings.h"

#include <QSettings>
#include <QtGlobal>

namespace korva::pix {

namespace {

struct Entry
{
    QString PixSettings::*member;
    const char *iniKey;
    const char *environmentName;
};

const Entry kEntries[] = {
    {&PixSettings::itauApiProduction, "itauApiProduction", "KORVA_PIX_ITAU_API_PRODUCTION"},
    {&PixSettings::itauApiSandbox, "itauApiSandbox", "KORVA_PIX_ITAU_API_SANDBOX"},
    {&PixSettings::itauAuthProduction, "itauAuthProduction", "KORVA_PIX_ITAU_AUTH_PRODUCTION"},
    {&PixSettings::itauAuthSandbox, "itauAuthSandbox", "KORVA_PIX_ITAU_AUTH_SANDBOX"},
    {&PixSettings::caFile, "caFile", "KORVA_PIX_CA_FILE"},
};

} // namespace

PixSettings PixSettings::load()
{
    PixSettings settings;
    const QString file = qEnvironmentVariable("KORVA_PIX_SETTINGS");
    if (!file.isEmpty()) {
        QSettings ini(file, QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("pix"));
        for (const Entry &entry : kEntries) {
            const QString key = QLatin1String(entry.iniKey);
            if (ini.contains(key))
                settings.*entry.member = ini.value(key).toString();
        }
    }
    for (const Entry &entry : kEntries) {
        if (qEnvironmentVariableIsSet(entry.environmentName))
            settings.*entry.member = qEnvironmentVariable(entry.environmentName);
    }
    return settings;
}

} // namespace korva::pix
