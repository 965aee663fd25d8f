// Particular operations and records of the contracts.
#include "recordxml.h"
#include "testclient.h"
#include "xmltree.h"

#include "webservices/models/wscargas.h"
#include "webservices/models/wscte.h"
#include "webservices/models/wsintegracaoravex.h"
#include "webservices/registration.h"
#include "webservices/soap/registries.h"
#include "webservices/soap/remotabletyperegistry.h"
#include "webservices/soap/soapclient.h"
#include "webservices/soap/xmlvaluereader.h"
#include "webservices/soap/xmlvaluewriter.h"

#include <gtest/gtest.h>

#include <type_traits>

using namespace korva::webservices;

namespace {

// Returns the element with the operation's name directly under the envelope's Body. If Body or
// that element is missing, it returns a default XmlNode, so the caller's name check fails instead
// of dereferencing null.
XmlNode operationElement(const QByteArray &envelope, const char *operation)
{
    const XmlNode root = parseXmlTree(envelope);
    const XmlNode *op = root.child("Body") ? root.child("Body")->child(QLatin1String(operation))
                                           : nullptr;
    return op ? *op : XmlNode{};
}

} // namespace

// Operations that take no parameters must still write their operation element, but with no
// children.
TEST(Contracts, OperationsWithoutParametersSendAnEmptyRequest)
{
    const soap::SoapClient cargas = registeredClient(WSCargas::info::ICargas());
    for (const char *op : {"BuscarCargasPorTransportador",
                           "BuscarCargasAgrupadasAguardandoIntegracao",
                           "BuscarCargasCanceladasPorTransportador",
                           "BuscarCargaPedidoDestinado"}) {
        const XmlNode element = operationElement(cargas.buildRequest(QLatin1String(op), {}), op);
        EXPECT_EQ(element.name, QLatin1String(op));
        EXPECT_TRUE(element.children.isEmpty()) << op;
    }
}

// A QByteArray argument goes out as one base64 text child named arquivo. The operation's result is
// registered as RetornoOfstring2.
TEST(Contracts, FilesTravelAsOneStreamBody)
{
    const soap::SoapClient cte = registeredClient(WSCTe::info::ICTe());
    const QByteArray file("<CTe>…</CTe>");
    const soap::Argument args[] = {soap::arg(file)};
    const XmlNode element = operationElement(cte.buildRequest(QStringLiteral("EnviarArquivoXMLCTe"),
                                                              args),
                                             "EnviarArquivoXMLCTe");
    ASSERT_EQ(element.childNames(), QStringList{"arquivo"});
    // Decoding the text must give back the exact bytes, including the multibyte ellipsis.
    EXPECT_EQ(QByteArray::fromBase64(element.children[0].text.toLatin1()), file);
    const auto *op = WSCTe::info::ICTe().operation(QStringLiteral("EnviarArquivoXMLCTe"));
    EXPECT_EQ(op->resultType.record, &WSCTe::RetornoOfstring2::staticInfo);
}

TEST(Contracts, CTeByKeyAnswersWithTheEmbarcadorCTe)
{
    // These are checked at compile time: the two CTe answer wrappers return different record
    // types, CTe3 and CTe4.
    static_assert(std::is_same_v<decltype(std::declval<WSCTe::RetornoOfCTe_S2VakUsz2>().Objeto()),
                                 WSCTe::CTe3 *>);
    static_assert(std::is_same_v<decltype(std::declval<WSCTe::RetornoOfCTepIzbOyUQ2>().Objeto()),
                                 WSCTe::CTe4 *>);
    registerServiceModules();
    // registerServiceModules fills the remotable type registry. CTe3 must be registered under the
    // Embarcador CTe data contract namespace, not under another CTe namespace.
    EXPECT_EQ(soap::RemTypeRegistry().findByType(&WSCTe::CTe3::staticInfo())->ns,
              "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.CTe");
}

// An empty Viagem must still write the seven listed scalars, while the optional members with no
// value are left out.
TEST(Contracts, RavexTripAlwaysCarriesItsScalars)
{
    registerServiceModules();
    WSIntegracaoRavex::Viagem viagem;
    const XmlNode root = parseXmlTree(recordToXml(&viagem));
    const QStringList names = root.childNames();
    for (const char *always : {"EstimativaInicio",
                               "EstimativaFim",
                               "IdCliente",
                               "ViagemPrioritaria",
                               "QtdCaixas",
                               "PossuiOrdemEspecial",
                               "InicioPreFrio"})
        EXPECT_TRUE(names.contains(QLatin1String(always))) << always;
    for (const char *optional : {"Identificador", "Entregas", "Placa"})
        EXPECT_FALSE(names.contains(QLatin1String(optional))) << optional;
    // An InicioPreFrio with no value is written as an element with xsi:nil set to true, not left
    // out.
    EXPECT_EQ(root.child("InicioPreFrio")
                      ->attributes.value("{http://www.w3.org/2001/XMLSchema-instance}nil"),
              "true");

    const auto *gravarLog = WSIntegracaoRavex::info::SiviraFullWebServiceSoap().operation(
            QStringLiteral("GravarLog"));
    ASSERT_TRUE(gravarLog);
    // GravarLog returns nothing, so its result kind is None.
    EXPECT_EQ(gravarLog->resultKind, soap::ValueKind::None);
}

// Enumerator texts on the wire keep non-ASCII letters, even where the C++ enumerator name cannot.
TEST(Contracts, EnumeratorsKeepTheirAccentsOnTheWire)
{
    registerServiceModules();
    const soap::EnumInfo &contas = WSCargas::info::TipoContaBanco();
    const auto entry = soap::RemTypeRegistry().findByType(&contas);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->xmlName, "TipoContaBanco");
    // values[2] holds the wire text of the third enumerator, read as UTF-8.
    EXPECT_EQ(QString::fromUtf8(contas.values[2]), "Poupança");

    // The C++ name drops the cedilla; the value sent keeps it.
    const int poupanca = int(WSCargas::TipoContaBanco::Poupanca);
    QByteArray xml;
    QXmlStreamWriter out(&xml);
    // Writes one Enum element named TipoConta from a raw int pointer. The enumeration info lets
    // the writer map the int to its wire text.
    soap::XmlValueWriter values(out, soap::RemTypeRegistry(), soap::XmlValueWriter::Style::Literal);
    values.writeValue({},
                      QStringLiteral("TipoConta"),
                      soap::ValueKind::Enum,
                      {.enumeration = &WSCargas::info::TipoContaBanco},
                      &poupanca,
                      0);
    EXPECT_EQ(parseXmlTree(xml).text, "Poupança");
    // Parsing is exact: the accented text maps back to the enumerator, and the ASCII spelling of
    // the C++ name matches no value.
    EXPECT_EQ(soap::enumFromText(contas, QStringLiteral("Poupança")), poupanca);
    EXPECT_EQ(soap::enumFromText(contas, QStringLiteral("Poupanca")), std::nullopt);
}
