// Whole calls over HTTP on 127.0.0.1: the request as the server received it, the
// answer read into typed records.
#include "loopbackserver.h"
#include "testclient.h"
#include "xmltree.h"

#include "webservices/models/wscargas.h"
#include "webservices/models/ws_cep.h"
#include "webservices/models/ws_mde.h"
#include "webservices/soap/httptransport.h"
#include "webservices/soap/soapclient.h"
#include "webservices/soap/soaperror.h"

#include <gtest/gtest.h>

using namespace korva::webservices;

namespace {

// The answer carries a nil message, a nil destination and a NovoCampo element with no matching
// field, which reading must skip.
const char *const CargasAnswer
        = R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body>)"
          R"(<AdicionarCargaResponse xmlns="http://tempuri.org/">)"
          R"(<AdicionarCargaResult xmlns:a="http://schemas.datacontract.org/2004/07/SGT.WebService" )"
          R"(xmlns:i="http://www.w3.org/2001/XMLSchema-instance">)"
          R"(<a:CodigoMensagem>0</a:CodigoMensagem><a:DataRetorno>15/12/2026 10:00:00</a:DataRetorno>)"
          R"(<a:Mensagem i:nil="true"/>)"
          R"(<a:Objeto xmlns:b="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga">)"
          R"(<b:Destinatario i:nil="true"/><b:protocoloIntegracaoCarga>77</b:protocoloIntegracaoCarga>)"
          R"(<b:protocoloIntegracaoPedido>78</b:protocoloIntegracaoPedido><b:NovoCampo>ignored</b:NovoCampo></a:Objeto>)"
          R"(<a:Status>true</a:Status></AdicionarCargaResult></AdicionarCargaResponse></s:Body></s:Envelope>)";

} // namespace

TEST(RoundTrip, DocumentLiteralCallOverHttp)
{
    // The server answers with the given status and body and keeps the request it received, read
    // back below through action(), contentType() and body().
    LoopbackServer server(200, CargasAnswer);
    const soap::SoapClient cargas = registeredClient(WSCargas::info::ICargas());
    WSCargas::CargaIntegracao2 carga;
    carga.setNumeroCarga(QStringLiteral("123"));
    // Only the two fields set here appear in the expected request below; the record's other fields
    // are not written.
    carga.setLacres({QStringLiteral("L1")});
    const soap::Argument args[] = {soap::arg(&carga)};

    soap::HttpTransport transport;
    std::unique_ptr<soap::TRemotable> result;
    // The document-literal result arrives as a TRemotable; dynamic_cast yields null if the record
    // is of another class, which the ASSERT below reports.
    cargas.call(transport,
                server.url(),
                QStringLiteral("AdicionarCarga"),
                args,
                soap::result(result));
    std::unique_ptr<WSCargas::RetornoOfProtocolosVQbIXuKl2> answer(
            dynamic_cast<WSCargas::RetornoOfProtocolosVQbIXuKl2 *>(result.release()));

    // The SOAPAction header value is sent with its quotes.
    EXPECT_EQ(server.action(), "\"http://tempuri.org/ICargas/AdicionarCarga\"");
    EXPECT_EQ(server.contentType(), "text/xml; charset=utf-8");
    // The expected request is parsed the same way as the received body, so the two are compared as
    // trees rather than as text.
    const XmlNode expected = parseXmlTree(
            R"(<e:Envelope xmlns:e="http://schemas.xmlsoap.org/soap/envelope/"><e:Body>)"
            R"(<AdicionarCarga xmlns="http://tempuri.org/"><cargaIntegracao>)"
            R"(<c:Lacres xmlns:c="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga">)"
            R"(<s:string xmlns:s="http://schemas.microsoft.com/2003/10/Serialization/Arrays">L1</s:string></c:Lacres>)"
            R"(<c:NumeroCarga xmlns:c="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga">123</c:NumeroCarga>)"
            R"(</cargaIntegracao></AdicionarCarga></e:Body></e:Envelope>)");
    EXPECT_EQ(parseXmlTree(server.body()), expected)
            << parseXmlTree(server.body()).dump().toStdString();

    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->Status());
    // An explicit nil gives a null string that is still marked as specified, which separates it
    // from a field the answer leaves out.
    EXPECT_TRUE(answer->Mensagem().isNull());
    EXPECT_TRUE(answer->Mensagem_Specified());
    EXPECT_EQ(answer->DataRetorno(), "15/12/2026 10:00:00");
    ASSERT_TRUE(answer->Objeto());
    EXPECT_EQ(answer->Objeto()->protocoloIntegracaoCarga(), 77);
    EXPECT_EQ(answer->Objeto()->protocoloIntegracaoPedido(), 78);
    // A nil record reads as nullptr rather than as an empty record.
    EXPECT_EQ(answer->Objeto()->Destinatario(), nullptr);
}

TEST(RoundTrip, RpcCallOverHttp)
{
    // The items carry no xsi:type; they are read through the CepStructArray that the result slot
    // names.
    LoopbackServer server(
            200,
            R"(<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/"><SOAP-ENV:Body>)"
            R"(<NS1:ConsultaCepResponse xmlns:NS1="urn:U_SDM-ISDMCep"><return>)"
            R"(<item><cod_munic>3550308</cod_munic><cep>01001000</cep><endereco>Praça da Sé</endereco><uf>SP</uf>)"
            R"(<nome_munic>São Paulo</nome_munic><bairro>Sé</bairro></item>)"
            R"(<item><cod_munic>3550308</cod_munic><cep>01001001</cep><endereco>Praça da Sé</endereco><uf>SP</uf>)"
            R"(<nome_munic>São Paulo</nome_munic><bairro>Sé</bairro></item>)"
            R"(</return></NS1:ConsultaCepResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>)");
    const soap::SoapClient cep = registeredClient(WS_CEP::info::ISDMCep());
    // info stays an empty string and is still sent, as the empty element <pInfo/>.
    const QString hash = QStringLiteral("h4sh"), code = QStringLiteral("01001000"), info;
    // Arguments go in the operation's parameter order: hash, code, info.
    const soap::Argument args[] = {soap::arg(hash), soap::arg(code), soap::arg(info)};
    soap::HttpTransport transport;
    WS_CEP::CepStructArray found;
    cep.call(transport, server.url(), QStringLiteral("ConsultaCep"), args, soap::result(found));

    EXPECT_EQ(server.action(), "\"urn:U_SDM-ISDMCep#ConsultaCep\"");
    const XmlNode expected = parseXmlTree(
            R"(<e:Envelope xmlns:e="http://schemas.xmlsoap.org/soap/envelope/"><e:Body>)"
            R"(<n:ConsultaCep xmlns:n="urn:U_SDM-ISDMCep"><pHashAut>h4sh</pHashAut><cep>01001000</cep><pInfo/>)"
            R"(</n:ConsultaCep></e:Body></e:Envelope>)");
    EXPECT_EQ(parseXmlTree(server.body()), expected)
            << parseXmlTree(server.body()).dump().toStdString();
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[1]->cep(), "01001001");
    EXPECT_EQ(found[0]->nome_munic(), "São Paulo");
}

TEST(RoundTrip, FaultsStatusesAndOversizedAnswersAreErrors)
{
    const soap::SoapClient cep = registeredClient(WS_CEP::info::ISDMCep());
    const QString text;
    const soap::Argument args[] = {soap::arg(text), soap::arg(text), soap::arg(text)};
    struct Row
    {
        int status;
        std::string body;
        qint64 limit;
        const char *message;
    };
    // A fault with status 500 yields its code and string, a 404 without an envelope reports the
    // status, 5000 spaces plus "<x/>" is 5004 bytes against a limit of 1000, and well-formed XML
    // that is not an envelope is refused.
    const Row rows[] = {
            {500,
             R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body><s:Fault>)"
             R"(<faultcode>s:Server</faultcode><faultstring>Hash inválido</faultstring></s:Fault></s:Body></s:Envelope>)",
             1 << 20,
             "SOAP fault s:Server: Hash inválido"},
            {404, "not here", 1 << 20, "HTTP status 404"},
            {200, std::string(5000, ' ') + "<x/>", 1000, "exceeds 1000 bytes"},
            {200, "<html>proxy error</html>", 1 << 20, "not a SOAP envelope"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.message);
        // A fresh server and transport for each row, so each row's limit applies only to its own
        // call.
        LoopbackServer server(row.status, row.body);
        soap::HttpOptions options;
        options.maxResponseBytes = row.limit;
        soap::HttpTransport transport(options);
        WS_CEP::CepStructArray found;
        try {
            cep.call(transport,
                     server.url(),
                     QStringLiteral("ConsultaCep"),
                     args,
                     soap::result(found));
            // Reached only when call returns without throwing.
            ADD_FAILURE() << "no error";
        } catch (const soap::SoapError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(row.message)))
                    << e.message().toStdString();
        }
    }
}

TEST(RoundTrip, ArgumentsMustMatchTheOperation)
{
    const soap::SoapClient cep = registeredClient(WS_CEP::info::ISDMCep());
    const QString text;
    const qint32 number = 1;
    const soap::Argument tooFew[] = {soap::arg(text)};
    // Each of the three builds throws before any request exists: one argument of three, a qint32
    // where the second parameter is a string, and an unknown operation.
    EXPECT_THROW(cep.buildRequest(QStringLiteral("ConsultaCep"), tooFew), soap::SoapError);
    const soap::Argument wrongType[] = {soap::arg(text), soap::arg(number), soap::arg(text)};
    EXPECT_THROW(cep.buildRequest(QStringLiteral("ConsultaCep"), wrongType), soap::SoapError);
    EXPECT_THROW(cep.buildRequest(QStringLiteral("NoSuchOperation"), {}), soap::SoapError);
}

TEST(RoundTrip, RpcAnswersFillInOutAndOutParameters)
{
    const soap::SoapClient mde = registeredClient(WS_MDE::info::ISDM());
    const QString provider = QStringLiteral("dspNotas"), command;
    const qint32 count = -1, options = 0;
    // ownerData holds an int, yet the check below expects it to be sent typed as xsd:long.
    const QVariant params, ownerData = 3;
    const soap::Argument args[] = {soap::arg(provider),
                                   soap::arg(count),
                                   soap::arg(options),
                                   soap::arg(command),
                                   soap::arg(params),
                                   soap::arg(ownerData)};
    const XmlNode request = parseXmlTree(mde.buildRequest(QStringLiteral("AS_GetRecords"), args));
    const XmlNode *call = request.child("Body")->child("AS_GetRecords");
    EXPECT_EQ(call->ns, "urn:U_SDM-ISDM");
    // RecsOut, an out parameter, is absent, while Params and OwnerData, which the answer also
    // fills, are sent.
    EXPECT_EQ(call->childNames(),
              QStringList(
                      {"ProviderName", "Count", "Options", "CommandText", "Params", "OwnerData"}))
            << "out parameters are not sent";
    EXPECT_EQ(call->child("OwnerData")
                      ->attributes.value("{http://www.w3.org/2001/XMLSchema-instance}type"),
              "xsd:long");

    const QByteArray answer
            = R"(<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" )"
              R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">)"
              R"(<SOAP-ENV:Body><NS1:AS_GetRecordsResponse xmlns:NS1="urn:U_SDM-ISDM">)"
              R"(<return xsi:type="xsd:string">PACKET</return><Params xsi:nil="true"/>)"
              R"(<OwnerData xsi:type="xsd:int">5</OwnerData><RecsOut>42</RecsOut>)"
              R"(</NS1:AS_GetRecordsResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>)";
    // paramsOut starts as "stale" so that the nil Params in the answer can be seen to reset it to
    // an invalid variant.
    QVariant packet, paramsOut = QStringLiteral("stale"), ownerOut;
    qint32 recsOut = 0;
    const soap::ResultSlot outputs[] = {soap::result(paramsOut),
                                        soap::result(ownerOut),
                                        soap::result(recsOut)};
    mde.readResponse(answer, QStringLiteral("AS_GetRecords"), soap::result(packet), outputs);
    EXPECT_EQ(packet, QVariant(QStringLiteral("PACKET")));
    EXPECT_FALSE(paramsOut.isValid());
    // The xsd:int value is read into the variant as qint64.
    EXPECT_EQ(ownerOut, QVariant::fromValue(qint64(5)));
    EXPECT_EQ(recsOut, 42);

    // The answer holds three outputs but only one slot is given, and readResponse refuses the
    // mismatch.
    const soap::ResultSlot tooFew[] = {soap::result(paramsOut)};
    EXPECT_THROW(mde.readResponse(answer,
                                  QStringLiteral("AS_GetRecords"),
                                  soap::result(packet),
                                  tooFew),
                 soap::SoapError);
}
