// Registration at load and the rules of the two registries.
#include "webservices/models/apisullog.h"
#include "webservices/models/apisullogprod.h"
#include "webservices/models/wscargas.h"
#include "webservices/models/wscte.h"
#include "webservices/models/wsmdfe.h"
#include "webservices/models/wsnfe.h"
#include "webservices/models/ws_cep.h"
#include "webservices/models/ws_pamcard.h"
#include "webservices/models/wsintegracaoravex.h"
#include "webservices/models/u_averbacaoseguroatm.h"
#include "webservices/registration.h"
#include "webservices/soap/invokableregistry.h"
#include "webservices/soap/registries.h"
#include "webservices/soap/remotabletyperegistry.h"
#include "webservices/soap/servicesettings.h"

#include <gtest/gtest.h>

using namespace korva::webservices;

namespace {

// The namespace most interfaces in the binding rows are registered under, and the prefix of their
// SOAP actions.
const QString Tns = QStringLiteral("http://tempuri.org/");
// Base of the data-contract namespaces; each type or parameter namespace appends its own path to
// it.
const QString Dc = QStringLiteral("http://schemas.datacontract.org/2004/07/");

// Returns null both when the operation is unknown and when the parameter has no registered info,
// so parameters without settings can be checked as nullptr.
const soap::ParamEntry *param(const soap::InterfaceEntry &entry, const char *op, const char *name)
{
    const soap::OperationEntry *o = entry.operation(QLatin1String(op));
    return o ? o->param(QLatin1String(name)) : nullptr;
}

} // namespace

TEST(Registration, SecondCallRegistersNothingAndUnloadReleasesAll)
{
    // Registration acts on the global registries, so the first call may already have run in an
    // earlier test; the counts below are taken after it either way.
    registerServiceModules();
    // calls() snapshots how many registration calls each registry has received, so an unchanged
    // count shows that the second call registered nothing.
    const auto interfaces = soap::InvRegistry().calls();
    const auto types = soap::RemTypeRegistry().calls();
    const qsizetype entries = soap::RemTypeRegistry().entryCount();
    registerServiceModules();
    EXPECT_EQ(soap::InvRegistry().calls().paramInfos, interfaces.paramInfos);
    EXPECT_EQ(soap::RemTypeRegistry().calls().xsClasses, types.xsClasses);
    EXPECT_EQ(soap::RemTypeRegistry().entryCount(), entries);
    EXPECT_EQ(soap::InvRegistry().interfaceCount(), 16);

    // Unloading empties both registries, and registering afterwards restores the same number of
    // type entries, so unloading also resets whatever kept the second call from registering.
    unregisterServiceModules();
    EXPECT_EQ(soap::InvRegistry().interfaceCount(), 0);
    EXPECT_EQ(soap::RemTypeRegistry().entryCount(), 0);
    registerServiceModules();
    EXPECT_EQ(soap::RemTypeRegistry().entryCount(), entries);
}

TEST(Registration, BindingStylesCarryTheirNamespaceActionAndEncoding)
{
    registerServiceModules();
    struct Row
    {
        const soap::InterfaceInfo &iface;
        const char *op;
        QString ns;
        QString action;
        QString encoding;
        bool document;
    };
    // Document-style rows build the action from the namespace with the interface or operation, rpc
    // rows join namespace and operation with '#', the HTTP GET binding has no action, and an empty
    // encoding stays empty.
    const Row rows[] = {
            {WSCargas::info::ICargas(),
             "AdicionarCarga",
             Tns,
             Tns + "ICargas/AdicionarCarga",
             "utf-8",
             true},
            {WSIntegracaoRavex::info::SiviraFullWebServiceSoap(),
             "Autenticar",
             Tns,
             Tns + "/Autenticar",
             "utf-8",
             true},
            {WSIntegracaoRavex::info::SiviraFullWebServiceHttpGet(),
             "Autenticar",
             Tns,
             "",
             "utf-8",
             false},
            {WS_PamCard::info::WSTransacional(), "execute", Tns, "", "", true},
            {WS_CEP::info::ISDMCep(),
             "ConsultaCep",
             "urn:U_SDM-ISDMCep",
             "urn:U_SDM-ISDMCep#ConsultaCep",
             "utf-8",
             false},
            {U_AverbacaoSeguroATM::info::ATMWebSvrPortType(),
             "averbaCTe",
             "urn:ATMWebSvr",
             "urn:ATMWebSvr#averbaCTe",
             "ISO-8859-1",
             false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.iface.name);
        const auto entry = soap::InvRegistry().find(row.iface);
        // ASSERT_TRUE returns from the whole test, so an interface missing from the registry stops
        // the remaining rows too.
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->ns, row.ns);
        EXPECT_EQ(entry->soapAction(QLatin1String(row.op)), row.action);
        EXPECT_EQ(entry->encoding, row.encoding);
        EXPECT_EQ(entry->documentStyle, row.document);
    }
}

TEST(Registration, WcfParametersFollowTheirRules)
{
    registerServiceModules();
    // Each entry is copied out of the registry; the pointers param() returns point into these
    // copies and stay valid only while they live.
    const auto cargas = *soap::InvRegistry().find(WSCargas::info::ICargas());
    const auto nfe = *soap::InvRegistry().find(WSNFe::info::INFe());
    const auto mdfe = *soap::InvRegistry().find(WSMDFe::info::IMDFe());
    const auto cte = *soap::InvRegistry().find(WSCTe::info::ICTe());

    // Options are compared as raw bit values.
    EXPECT_EQ(param(cargas, "BuscarCargasPorTransportadorV2", "naoRetornarCargasComplementares")
                      ->options,
              4u);
    EXPECT_EQ(param(cargas, "AtualizarFaixaTemperatura", "faixaInicial")->options, 4u);
    // The same parameter name can carry settings in one operation and none in another, as
    // faixaInicial shows.
    EXPECT_EQ(param(cargas, "CriarFaixaTemperatura", "faixaInicial"), nullptr);
    EXPECT_EQ(param(cargas, "AverbarCarga", "protocoloIntegracaoCarga"), nullptr);
    const auto *forma = param(cargas, "AverbarCarga", "forma");
    ASSERT_TRUE(forma);
    EXPECT_EQ(forma->ns, Dc + "Dominio.Enumeradores");
    EXPECT_EQ(forma->options, 0u);
    EXPECT_EQ(param(cargas, "VincularCargas", "protocolos")->arrayItemName, "Protocolos");
    const auto *ints = param(cargas, "AgruparCargas", "ProtocoloCargas");
    EXPECT_EQ(ints->ns, "http://schemas.microsoft.com/2003/10/Serialization/Arrays");
    EXPECT_EQ(ints->arrayItemName, "int");
    EXPECT_EQ(param(nfe, "EnviarImagemCanhoto", "dataEntregaNotaCliente")->options, 4u);
    EXPECT_EQ(param(mdfe, "AtualizarSituacaoMDFeAquaviario", "dataEvento"), nullptr);
    EXPECT_EQ(param(nfe, "EnviarArquivoXMLNFe", "arquivo")->ns,
              "http://schemas.microsoft.com/Message");

    // The return value is registered twice: as returnName and returnOptions on the operation, and
    // as a parameter under that same name with its own namespace and options.
    const soap::OperationEntry *gerar = cte.operation("GerarCCe");
    EXPECT_EQ(gerar->returnName, "GerarCCeResult");
    EXPECT_EQ(gerar->returnOptions, 5u);
    const auto *resultParam = gerar->param("GerarCCeResult");
    EXPECT_EQ(resultParam->ns, Dc + "SGT.WebService");
    EXPECT_EQ(resultParam->options, 4u);
}

TEST(Registration, LookupByXmlNameFindsTheTypeClassFirst)
{
    registerServiceModules();
    const QString ns = Dc + "Dominio.ObjetosDeValor.WebService.CTe";
    // Two classes share the XML name CampoCCe in this namespace; lookup by name yields the entry
    // of CampoCCe2, while lookup by the class CampoCCe still gives that XML name.
    const auto found = soap::RemTypeRegistry().findByXmlName("CampoCCe", ns);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->info, &WSCTe::CampoCCe2::staticInfo());
    EXPECT_EQ(found->internalName, "CampoCCe2");
    const auto byClass = soap::RemTypeRegistry().findByType(&WSCTe::CampoCCe::staticInfo());
    ASSERT_TRUE(byClass);
    EXPECT_EQ(byClass->xmlName, "CampoCCe");
    EXPECT_EQ(soap::RemTypeRegistry().arrayItemName(WSCTe::CCe2::staticInfo(), "CampoCCe"),
              "CampoCCe");
}

TEST(Registration, DuplicateContractsOfTwoModulesBothStand)
{
    registerServiceModules();
    // Two modules register the same contract, and lookup by its GUID returns one entry for each,
    // in the fixed order the two checks below pin down.
    const auto smp = soap::InvRegistry().findByGuid("{5B2B023F-CFF0-626F-907F-6461A5C8AB92}");
    ASSERT_EQ(smp.size(), 2u);
    EXPECT_EQ(smp[0].info, &ApisulLogProd::info::ISMP());
    EXPECT_EQ(smp[1].info, &ApisulLog::info::ISMP());

    const QString apisulNs = Dc + "ApisulLog.Integracao.Modelo";
    const auto coordenadas = soap::RemTypeRegistry().entriesByXmlName("Coordenada", apisulNs);
    ASSERT_EQ(coordenadas.size(), 4u); // type and element class, in each module
    EXPECT_EQ(coordenadas[0].info, &ApisulLogProd::Coordenada2::staticInfo());
    // Index 2 belongs to the second module, so entries come grouped by module, each module's type
    // class ahead of its element class.
    EXPECT_EQ(coordenadas[2].info, &ApisulLog::Coordenada2::staticInfo());

    const auto pessoas = soap::RemTypeRegistry()
                                 .entriesByXmlName("Pessoa",
                                                   Dc + "Dominio.ObjetosDeValor.Embarcador.Pessoas");
    EXPECT_EQ(pessoas.size(), 8u); // declared by each of the four transport modules
}

TEST(Registries, RepeatedRegistrationsKeepOrExtendEntries)
{
    // A fresh registry pair, separate from the global ones, so the counts start at zero.
    soap::InvokableRegistry interfaces;
    const auto &iface = WS_CEP::info::ISDMCep();
    interfaces.RegisterInterface(iface, "urn:first", "utf-8");
    // A repeated interface registration keeps the first namespace and adds no entry.
    interfaces.RegisterInterface(iface, "urn:second", "utf-8");
    EXPECT_EQ(interfaces.interfaceCount(), 1);
    EXPECT_EQ(interfaces.find(iface)->ns, "urn:first");
    interfaces.RegisterParamInfo(iface, "ConsultaCep", "cep", {}, "[Namespace=\"urn:a\"]", 1);
    // Parameter info is merged: options are OR-ed, 1 | 4 = 5, the namespace from the first call
    // survives and the array item name from the second is added.
    interfaces.RegisterParamInfo(iface, "ConsultaCep", "cep", {}, "[ArrayItemName=\"x\"]", 4);
    const auto entry = interfaces.find(iface); // a copy: the parameter lives in it
    const auto *cep = entry->operation("ConsultaCep")->param("cep");
    EXPECT_EQ(cep->options, 5u);
    EXPECT_EQ(cep->ns, "urn:a");
    EXPECT_EQ(cep->arrayItemName, "x");

    soap::RemotableTypeRegistry types;
    const auto &record = WS_CEP::CepStruct::staticInfo();
    types.RegisterXSClass(record, "urn:one", "CepStruct");
    // Registering the same class under the same XML name again changes nothing, even with a new
    // namespace.
    types.RegisterXSClass(record, "urn:two", "CepStruct");
    EXPECT_EQ(types.entryCount(), 1);
    EXPECT_EQ(types.findByType(&record)->ns, "urn:one");
    // A different internal and XML name for the same class adds a second entry, while lookup by
    // class still returns the first.
    types.RegisterXSClass(record, "urn:two", "CepAlias", "Cep");
    EXPECT_EQ(types.entryCount(), 2);
    EXPECT_EQ(types.findByType(&record)->internalName, "CepStruct");
    EXPECT_EQ(types.findByXmlName("Cep", "urn:two")->internalName, "CepAlias");
}

TEST(Registration, NamespacesThatAreSettingsComeFromTheEnvironment)
{
    qputenv("KORVA_WS_TARGET_NAMESPACE_WSCARGAS", "urn:cargas/");
    qputenv("KORVA_WS_DATACONTRACT_BASE", "https://contracts.example/");
    // fromEnvironment reads the variables once, so they can be unset right away to keep them from
    // reaching other tests while settings keeps the values.
    const soap::ServiceSettings settings = soap::ServiceSettings::fromEnvironment();
    qunsetenv("KORVA_WS_TARGET_NAMESPACE_WSCARGAS");
    qunsetenv("KORVA_WS_DATACONTRACT_BASE");

    soap::InvokableRegistry interfaces;
    soap::RemotableTypeRegistry types;
    // registerModule takes the registries and settings explicitly, so the override applies only to
    // these local registries.
    soap::registerModule(WSCargas::description(), interfaces, types, settings);
    const auto entry = interfaces.find(WSCargas::info::ICargas());
    EXPECT_EQ(entry->ns, "urn:cargas/");
    EXPECT_EQ(entry->soapAction("FecharCarga"), "urn:cargas/ICargas/FecharCarga");
    // The data-contract base replaces the default prefix, while the path after it is kept.
    EXPECT_EQ(types.findByType(&WSCargas::Booking2::staticInfo())->ns,
              "https://contracts.example/2004/07/Dominio.ObjetosDeValor.WebService.Carga");
    soap::registerModule(WSNFe::description(), interfaces, types, settings);
    // A module with no override of its own keeps the default target namespace under the same
    // settings.
    EXPECT_EQ(interfaces.find(WSNFe::info::INFe())->ns, "http://tempuri.org/");
}
