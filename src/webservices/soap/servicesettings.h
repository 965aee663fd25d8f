#pragma once

#include <QHash>
#include <QString>

namespace korva::webservices::soap {

// Deployment values of the services: the WCF data-contract base URI and each module's
// target namespace (for Ravex, the service address). None is needed by the module itself.
struct ServiceSettings
{
    // A data-contract namespace is this base, the fixed path "/2004/07/" and a CLR
    // namespace name.
    QString dataContractBase = QStringLiteral("http://schemas.datacontract.org");
    QString defaultTargetNamespace = QStringLiteral("http://tempuri.org/");
    QHash<QString, QString> targetNamespaces; // by service module name, any case

    QString targetNamespace(const QString &module) const;
    QString dataContractNamespace(const QString &clrNamespace) const;

    // Defaults, overridden by KORVA_WS_DATACONTRACT_BASE and
    // KORVA_WS_TARGET_NAMESPACE_<MODULE> (module name in upper case).
    static ServiceSettings fromEnvironment();
};

// Fixed namespaces of the WCF wire format.
inline constexpr char SerializationArraysNamespace[]
        = "http://schemas.microsoft.com/2003/10/Serialization/Arrays";
inline constexpr char MessageNamespace[] = "http://schemas.microsoft.com/Message";

} // namespace korva::webservices::soap
