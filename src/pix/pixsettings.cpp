/*
 * Builds PixSettings by layering three sources for each field. An environment variable wins if it
 * is set; otherwise the key in the [pix] group of the INI file named by KORVA_PIX_SETTINGS is
 * used; otherwise the struct's default stays. The text fields go through the kEntries table, while
 * logLevel and allowPlainHttpLoopback use the same lookup and are then converted.
 */
#include "pix/pixsettings.h"

#include <QSettings>
#include <QtGlobal>

#include <memory>

namespace korva::pix {

namespace {

// One text setting: the member it fills, plus the INI key and environment variable it is looked up
// under.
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
        {&PixSettings::logFile, "logFile", "KORVA_PIX_LOG_FILE"},
};

} // namespace

PixSettings PixSettings::load()
{
    std::unique_ptr<QSettings> ini;
    // With the variable unset or empty, no INI file is opened and only environment variables can
    // change the defaults.
    if (const QString file = qEnvironmentVariable("KORVA_PIX_SETTINGS"); !file.isEmpty()) {
        ini = std::make_unique<QSettings>(file, QSettings::IniFormat);
        ini->beginGroup(QStringLiteral("pix"));
    }
    const auto read =
            [&ini](const char *iniKey, const char *environmentName, const QString &fallback) {
                // A variable that is set but empty still wins, giving an empty value in place of
                // the INI or default one.
                if (qEnvironmentVariableIsSet(environmentName))
                    return qEnvironmentVariable(environmentName);
                if (ini && ini->contains(QLatin1String(iniKey)))
                    return ini->value(QLatin1String(iniKey)).toString();
                return fallback;
            };

    PixSettings settings;
    for (const Entry &entry : kEntries)
        settings.*entry.member = read(entry.iniKey, entry.environmentName, settings.*entry.member);
    settings.logLevel = read("logLevel", "KORVA_PIX_LOG_LEVEL", QString::number(settings.logLevel))
                                .toInt();
    const QString plainLoopback = read("allowPlainHttpLoopback",
                                       "KORVA_PIX_ALLOW_PLAIN_HTTP_LOOPBACK",
                                       QString())
                                          .trimmed();
    // Only "1" or "true" in any case, after trimming, turn it on: " TRUE " does, while "yes" or an
    // unset value do not.
    settings.allowPlainHttpLoopback = plainLoopback == QLatin1String("1")
                                      || plainLoopback.compare(QLatin1String("true"),
                                                               Qt::CaseInsensitive)
                                                 == 0;
    return settings;
}

} // namespace korva::pix
