/*
 * Resolves a module's target namespace, builds data-contract namespaces from the base URI, and
 * fills settings from the process environment.
 */
#include "webservices/soap/servicesettings.h"

#include <QProcessEnvironment>

namespace korva::webservices::soap {

QString ServiceSettings::targetNamespace(const QString &module) const
{
    // A linear, case-insensitive match, so a key taken from KORVA_WS_TARGET_NAMESPACE_FOO serves
    // module "Foo"; with no match the default is returned.
    for (auto it = targetNamespaces.cbegin(); it != targetNamespaces.cend(); ++it) {
        if (it.key().compare(module, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return defaultTargetNamespace;
}

QString ServiceSettings::dataContractNamespace(const QString &clrNamespace) const
{
    QString base = dataContractBase;
    // Trailing slashes are dropped so a base given with a final slash does not produce a doubled
    // slash before "2004".
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + QStringLiteral("/2004/07/") + clrNamespace;
}

ServiceSettings ServiceSettings::fromEnvironment()
{
    ServiceSettings settings;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString base = env.value(QStringLiteral("KORVA_WS_DATACONTRACT_BASE"));
    if (!base.isEmpty())
        settings.dataContractBase = base;
    const QString prefix = QStringLiteral("KORVA_WS_TARGET_NAMESPACE_");
    for (const QString &key : env.keys()) {
        // The suffix after the prefix becomes the key as written, and an empty value is stored as
        // well.
        if (key.startsWith(prefix))
            settings.targetNamespaces.insert(key.mid(prefix.size()), env.value(key));
    }
    return settings;
}

} // namespace korva::webservices::soap
