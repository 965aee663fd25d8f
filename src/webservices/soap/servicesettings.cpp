#include "webservices/soap/servicesettings.h"

#include <QProcessEnvironment>

namespace korva::webservices::soap {

QString ServiceSettings::targetNamespace(const QString &module) const
{
    for (auto it = targetNamespaces.cbegin(); it != targetNamespaces.cend(); ++it) {
        if (it.key().compare(module, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return defaultTargetNamespace;
}

ServiceSettings ServiceSettings::fromEnvironment()
{
    ServiceSettings settings;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString base = env.value(QStringLiteral("KORVA_WS_DATACONTRACT_BASE"));
    if (!base.isEmpty())
        settings.dataContractBase = base.endsWith(u'/') ? base : base + u'/';
    const QString prefix = QStringLiteral("KORVA_WS_TARGET_NAMESPACE_");
    for (const QString &key : env.keys()) {
        if (key.startsWith(prefix))
            settings.targetNamespaces.insert(key.mid(prefix.size()), env.value(key));
    }
    return settings;
}

} // namespace korva::webservices::soap
