// One call of each of the fourteen service modules through the runtime, over HTTP on
// 127.0.0.1: the request must follow the operation's table and registrations, the
// answer must come back in typed records.
#include "loopbackserver.h"
#include "testclient.h"
#include "xmltree.h"

#include "webservices/models/apisullog.h"
#include "webservices/models/apisullogprod.h"
#include "webservices/models/invoicecareservices1.h"
#include "webservices/models/u_averbacaoseguroatm.h"
#include "webservices/models/u_roterizacaovisilogws.h"
#include "webservices/models/ws_cep.h"
#include "webservices/models/ws_mde.h"
#include "webservices/models/ws_pamcard.h"
#include "webservices/models/wscargas.h"
#include "webservices/models/wscte.h"
#include "webservices/models/wsintegracaoravex.h"
#include "webservices/models/wsintegracaosafetrace.h"
#include "webservices/models/wsmdfe.h"
#include "webservices/models/wsnfe.h"
#include "webservices/soap/httptransport.h"
#include "webservices/soap/invokableregistry.h"
#include "webservices/soap/registries.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace korva::webservices;

namespace {

// The arguments of one call, with the values they point to.
class Arguments
{
public:
    // Each adder stores a shared copy of the value in m_keep and pushes an Argument built from
    // that copy. The arguments therefore stay valid as long as any copy of this object lives,
    // including after a lambda returns it by value.
    Arguments &text(const char *value) { return add(QString::fromUtf8(value)); }
    Arguments &int32(qint32 value) { return add(value); }
    // Takes ownership of a record allocated with new; the shared_ptr in m_keep deletes it when the
    // last copy of this object goes.
    Arguments &record(soap::TRemotable *value)
    {
        std::shared_ptr<soap::TRemotable> owned(value);
        m_keep.push_back(owned);
        m_args.push_back(soap::arg(owned.get()));
        return *this;
    }
    template<typename E>
    Arguments &enumerator(E value)
    {
        m_args.push_back(soap::arg(value));
        return *this;
    }
    // This is a view into m_args, valid only while this object lives and no further arguments are
    // added.
    std::span<const soap::Argument> args() const { return m_args; }

private:
    template<typename T>
    Arguments &add(T value)
    {
        auto held = std::make_shared<T>(std::move(value));
        m_keep.push_back(held);
        // soap::arg always gets the held copy, never the caller's value, whose lifetime ends with
        // this call.
        m_args.push_back(soap::arg(*held));
        return *this;
    }

    std::vector<soap::Argument> m_args;
    // A shared_ptr<void> keeps a value of any type alive and still destroys it with its own type's
    // deleter.
    std::vector<std::shared_ptr<void>> m_keep;
};

// There is one field for each result shape: text for scalars, record for a single record, list for
// arrays. The switch in the test fills only the one that matches the operation's result kind.
struct Answer
{
    QString text;
    std::unique_ptr<soap::TRemotable> record;
    soap::RecordListBase list;

    // Throws when the record is missing or of another type, so that a wrong result type fails the
    // test instead of crashing.
    template<typename T>
    const T &as() const
    {
        const auto *typed = dynamic_cast<const T *>(record.get());
        if (!typed)
            throw std::runtime_error("the answer is not of the expected record type");
        return *typed;
    }
    // There is no type check here: the caller must name the type the items really have and pass an
    // index below list.size().
    template<typename T>
    const T &item(qsizetype index) const
    {
        return *static_cast<const T *>(list.item(index));
    }
};

// One row of the table below: the interface and operation to call, how to build the arguments, the
// SOAP body the server answers with, and the checks on what the client read.
struct ModuleCall
{
    const char *module;
    // A function rather than a reference, so the interface info is fetched only when the row runs.
    const soap::InterfaceInfo &(*iface)();
    const char *operation;
    // A factory, so each run builds fresh arguments that own their values.
    std::function<Arguments()> arguments;
    const char *answerBody; // what the answer's SOAP body holds
    std::function<void(const Answer &)> check;
};

// The request names the operation in the interface's namespace and carries its input
// parameters in order, qualified as registered.
void expectRequestFollowsTheOperation(const LoopbackServer &server,
                                      const soap::InterfaceInfo &iface,
                                      const QString &operation)
{
    // The interface must be registered for invocation. Its entry supplies the SOAPAction,
    // namespace, style and per-parameter options that the checks compare against.
    const auto entry = soap::InvRegistry().find(iface);
    ASSERT_TRUE(entry);
    // The SOAPAction header must carry the action wrapped in double quotes.
    EXPECT_EQ(server.action(), u'"' + entry->soapAction(operation) + u'"');
    const XmlNode root = parseXmlTree(server.body());
    const XmlNode *body = root.child(QStringLiteral("Body"));
    // Body must hold exactly one element, the operation call; the dump of the whole tree goes into
    // the failure message.
    ASSERT_TRUE(body && body->children.size() == 1) << root.dump().toStdString();
    const XmlNode &call = body->children[0];
    EXPECT_EQ(call.name, operation);
    EXPECT_EQ(call.ns, entry->ns);

    // This may be null when the operation has no registration of its own; then info stays null and
    // every parameter counts as qualified.
    const soap::OperationEntry *registered = entry->operation(operation);
    QStringList names, namespaces, sent;
    for (const soap::ParamInfo &p : iface.operation(operation)->params) {
        // Out parameters belong to the answer and are never sent.
        if (p.direction == soap::ParamDirection::Out)
            continue;
        const soap::ParamEntry *info = registered ? registered->param(QLatin1String(p.name))
                                                  : nullptr;
        const bool unqualified = info && (info->options & soap::XmlOption::Unqualified);
        names << QLatin1String(p.name);
        // The expected namespace per sent parameter is the interface's namespace in document
        // style, unless the parameter is registered Unqualified; in RPC style it is empty. For
        // example, WS_PamCard's arg0 gets an empty namespace.
        namespaces << (entry->documentStyle && !unqualified ? entry->ns : QString());
    }
    // Collects the namespaces actually sent, in order. Comparing whole lists also checks that the
    // number of parameters is right.
    for (const XmlNode &child : call.children)
        sent << child.ns;
    // Names must match in the table's order, so the order of a row's adders must follow the
    // operation's parameters.
    EXPECT_EQ(call.childNames(), names);
    EXPECT_EQ(sent, namespaces);
}

// Fourteen calls, one per module. Each answer body holds only what goes inside the SOAP Body, and
// the test wraps it in an envelope.
const ModuleCall calls[] = {
        {"WS_CEP",
         WS_CEP::info::ISDMCep,
         "ConsultaEndereco",
         [] {
             // Seven input arguments in parameter order. The last is an empty string, which the
             // request check still expects as a parameter element.
             return Arguments()
                     .text("h4sh")
                     .text("Av. Paulista")
                     .text("Bela Vista")
                     .text("São Paulo")
                     .text("SP")
                     .int32(5)
                     .text("");
         },
         R"(<n:ConsultaEnderecoResponse xmlns:n="urn:U_SDM-ISDMCep"><return><item><cod_munic>3550308</cod_munic>)"
         R"(<cep>01311000</cep><endereco>Avenida Paulista</endereco><uf>SP</uf><nome_munic>São Paulo</nome_munic>)"
         R"(<bairro>Bela Vista</bairro></item></return></n:ConsultaEnderecoResponse>)",
         [](const Answer &a) {
             // An array result is read into Answer::list, here holding one CepStruct item.
             ASSERT_EQ(a.list.size(), 1);
             EXPECT_EQ(a.item<WS_CEP::CepStruct>(0).cep(), "01311000");
         }},
        {"U_AverbacaoSeguroATM",
         U_AverbacaoSeguroATM::info::ATMWebSvrPortType,
         "averbaCTe",
         [] { return Arguments().text("usuario").text("senha").text("ATM01").text("<cteProc/>"); },
         R"(<n:averbaCTeResponse xmlns:n="urn:ATMWebSvr"><return>&lt;Averbado&gt;06513102400000000001&lt;/Averbado&gt;)"
         R"(</return></n:averbaCTeResponse>)",
         [](const Answer &a) { EXPECT_EQ(a.text, "<Averbado>06513102400000000001</Averbado>"); }},
        {"WSIntegracaoRavex",
         WSIntegracaoRavex::info::SiviraFullWebServiceSoap,
         "Autenticar",
         [] { return Arguments().text("integracao").text("segredo"); },
         R"(<AutenticarResponse xmlns="http://tempuri.org/"><AutenticarResult><Id>1</Id>)"
         R"(<Mensagem>Autenticado</Mensagem><Identificador>T-77</Identificador></AutenticarResult></AutenticarResponse>)",
         [](const Answer &a) {
             // as throws if the record read is not a Retorno2.
             const auto &retorno = a.as<WSIntegracaoRavex::Retorno2>();
             EXPECT_EQ(retorno.Id(), 1);
             EXPECT_EQ(retorno.Identificador(), "T-77");
         }},
        {"WSIntegracaoSafeTrace",
         WSIntegracaoSafeTrace::info::LeitorCarnesWS,
         "xml",
         [] { return Arguments().text("<carne/>").text("42").text("segredo"); },
         R"(<xmlResponse xmlns="http://tempuri.org/"><xmlResult>OK</xmlResult></xmlResponse>)",
         [](const Answer &a) { EXPECT_EQ(a.text, "OK"); }},
        {"U_RoterizacaoVisilogWS",
         U_RoterizacaoVisilogWS::info::VisiLog_Rotas_PRO_WSSoap,
         "getRotas",
         [] { return Arguments().text("aut").text("L-12").text("F").text("").text("2024-03-01"); },
         R"(<getRotasResponse xmlns="http://tempuri.org/"><getRotasResult>&lt;rotas/&gt;</getRotasResult></getRotasResponse>)",
         [](const Answer &a) { EXPECT_EQ(a.text, "<rotas/>"); }},
        {"ApisulLogProd",
         ApisulLogProd::info::ISMP,
         "BuscaSMP",
         [] {
             // The record is allocated with new and handed to Arguments::record, which owns it
             // from then on.
             auto *busca = new ApisulLogProd::BuscaSMPModeloIntegracao2;
             busca->setNumeroSMP(4410);
             busca->setAnoSMP(2024);
             // The int comes before the record because the request check compares parameter names
             // in the operation's order.
             return Arguments().int32(913).record(busca);
         },
         R"(<BuscaSMPResponse xmlns="http://tempuri.org/"><BuscaSMPResult )"
         R"(xmlns:a="http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo.Retorno">)"
         R"(<TransacaoOk xmlns="http://schemas.datacontract.org/2004/07/ApisulLog.Modelo.Retorno">true</TransacaoOk>)"
         R"(<a:SMP xmlns:b="http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo">)"
         R"(<b:NumeroSMP>4410</b:NumeroSMP><b:Status>Em viagem</b:Status></a:SMP></BuscaSMPResult></BuscaSMPResponse>)",
         [](const Answer &a) {
             // TransacaoOk arrives in another namespace than the a: members of the result, and it
             // must still be read into the record.
             const auto &retorno = a.as<ApisulLogProd::RetornoBuscaSMP2>();
             EXPECT_TRUE(retorno.TransacaoOk());
             ASSERT_TRUE(retorno.SMP());
             EXPECT_EQ(retorno.SMP()->Status(), "Em viagem");
         }},
        {"WSCargas",
         WSCargas::info::ICargas,
         "BuscarSituacaoCarga",
         [] {
             // A single record argument, holding only the integration protocol.
             auto *protocolo = new WSCargas::Protocolos4;
             protocolo->setprotocoloIntegracaoCarga(77);
             return Arguments().record(protocolo);
         },
         R"(<BuscarSituacaoCargaResponse xmlns="http://tempuri.org/"><BuscarSituacaoCargaResult )"
         R"(xmlns:a="http://schemas.datacontract.org/2004/07/SGT.WebService" )"
         R"(xmlns:i="http://www.w3.org/2001/XMLSchema-instance"><a:Objeto )"
         R"(xmlns:b="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga">)"
         R"(<b:CargaSituacao><b:Mensagem i:nil="true"/><b:NumeroCarga>C-77</b:NumeroCarga>)"
         R"(<b:ProtocoloCarga>77</b:ProtocoloCarga><b:SituacaoCarga>EmTransporte</b:SituacaoCarga></b:CargaSituacao>)"
         R"(</a:Objeto><a:Status>true</a:Status></BuscarSituacaoCargaResult></BuscarSituacaoCargaResponse>)",
         [](const Answer &a) {
             // Objeto here is an array of record pointers. The nil Mensagem must not stop the
             // item's other members from reading.
             const auto &retorno = a.as<WSCargas::RetornoOfArrayOfCargaSituacaoVQbIXuKl2>();
             ASSERT_EQ(retorno.Objeto().size(), 1);
             // The text EmTransporte must map to its enumerator.
             EXPECT_EQ(retorno.Objeto()[0]->SituacaoCarga(), WSCargas::SituacaoCarga::EmTransporte);
             EXPECT_EQ(retorno.Objeto()[0]->NumeroCarga(), "C-77");
         }},
        {"WSNFe",
         WSNFe::info::INFe,
         "BuscarCanhoto",
         [] { return Arguments().int32(3301); },
         R"(<BuscarCanhotoResponse xmlns="http://tempuri.org/"><BuscarCanhotoResult )"
         R"(xmlns:a="http://schemas.datacontract.org/2004/07/SGT.WebService"><a:Objeto )"
         R"(xmlns:b="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.NFe">)"
         R"(<b:Arquivo>JVBERi0=</b:Arquivo><b:Extensao>pdf</b:Extensao></a:Objeto><a:Status>true</a:Status>)"
         R"(</BuscarCanhotoResult></BuscarCanhotoResponse>)",
         [](const Answer &a) {
             // Objeto here is a single record, checked before it is used.
             const auto &retorno = a.as<WSNFe::RetornoOfCanhotoNotaFiscal6G1AQy_Sx2>();
             ASSERT_TRUE(retorno.Objeto());
             EXPECT_EQ(retorno.Objeto()->Extensao(), "pdf");
         }},
        {"WSCTe",
         WSCTe::info::ICTe,
         "BuscarCTePorChave",
         [] { return Arguments().text("35240312345678000190570010000012341000012345"); },
         R"(<BuscarCTePorChaveResponse xmlns="http://tempuri.org/"><BuscarCTePorChaveResult )"
         R"(xmlns:a="http://schemas.datacontract.org/2004/07/SGT.WebService"><a:Objeto )"
         R"(xmlns:b="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.CTe">)"
         R"(<b:Chave>35240312345678000190570010000012341000012345</b:Chave>)"
         R"(<b:DataEmissao>2024-03-12T08:15:00.1234567-03:00</b:DataEmissao><b:Numero>1234</b:Numero>)"
         R"(<b:PesoTotal>1250.3750</b:PesoTotal><b:TipoCTE>Normal</b:TipoCTE></a:Objeto>)"
         R"(<a:Status>true</a:Status></BuscarCTePorChaveResult></BuscarCTePorChaveResponse>)",
         [](const Answer &a) {
             // The expected result is CTe3, the same type the contract test checks at compile
             // time.
             const auto &retorno = a.as<WSCTe::RetornoOfCTe_S2VakUsz2>();
             ASSERT_TRUE(retorno.Objeto());
             const WSCTe::CTe3 &cte = *retorno.Objeto();
             EXPECT_EQ(cte.Numero(), 1234);
             ASSERT_TRUE(cte.DataEmissao() && cte.PesoTotal());
             // The seven fraction digits and the -03:00 offset must come back exactly as written.
             EXPECT_EQ(cte.DataEmissao()->toXml(), "2024-03-12T08:15:00.1234567-03:00");
             // PesoTotal keeps its text with the trailing zero, 1250.3750, rather than a converted
             // number.
             EXPECT_EQ(cte.PesoTotal()->text(), "1250.3750");
             EXPECT_EQ(cte.TipoCTE(), WSCTe::TipoCTE::Normal);
         }},
        {"WSMDFe",
         WSMDFe::info::IMDFe,
         "SolicitarEmissaoMDFe",
         [] {
             // The protocols are given as a braced list of two ints.
             auto *manual = new WSMDFe::MDFeManual2;
             manual->setProtocolosDasCargas({77, 78});
             return Arguments().record(manual);
         },
         R"(<SolicitarEmissaoMDFeResponse xmlns="http://tempuri.org/"><SolicitarEmissaoMDFeResult )"
         R"(xmlns:a="http://schemas.datacontract.org/2004/07/SGT.WebService"><a:Objeto )"
         R"(xmlns:b="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.MDFe">)"
         R"(<b:protocoloMDFeManual>5120</b:protocoloMDFeManual></a:Objeto><a:Status>true</a:Status>)"
         R"(</SolicitarEmissaoMDFeResult></SolicitarEmissaoMDFeResponse>)",
         [](const Answer &a) {
             // The result wraps a single record in Objeto, checked before it is read.
             const auto &retorno = a.as<WSMDFe::RetornoOfProtocoloMDFeManualUBGeyIFJ2>();
             ASSERT_TRUE(retorno.Objeto());
             EXPECT_EQ(retorno.Objeto()->protocoloMDFeManual(), 5120);
         }},
        {"InvoiceCareServices1",
         InvoiceCareServices1::info::InvoiceCareServicesSoap,
         "ObterDadosNFe",
         [] {
             return Arguments()
                     .text("integracao")
                     .text("segredo")
                     .text("35240312345678000190550010000012341000012345");
         },
         R"(<ObterDadosNFeResponse xmlns="http://tempuri.org/"><ObterDadosNFeResult>&lt;nfeProc/&gt;)"
         R"(</ObterDadosNFeResult></ObterDadosNFeResponse>)",
         [](const Answer &a) { EXPECT_EQ(a.text, "<nfeProc/>"); }},
        {"WS_MDE",
         WS_MDE::info::ISDM,
         "ConsultaNotasDestinadas",
         [] {
             // The same arguments as in the RPC envelope test, this time sent over HTTP.
             return Arguments()
                     .text("MATRIZ")
                     .text("12345678000190")
                     .text("01/03/2024")
                     .text("31/03/2024")
                     .int32(50)
                     .text("");
         },
         R"(<n:ConsultaNotasDestinadasResponse xmlns:n="urn:U_SDM-ISDM"><return><item>)"
         R"(<chave>35240398765432000110550010000456781000045678</chave><situacao>1</situacao><nnf>45678</nnf>)"
         R"(<nomedestinatario>Transportes Ação Ltda</nomedestinatario></item></return></n:ConsultaNotasDestinadasResponse>)",
         [](const Answer &a) {
             // Multibyte characters in nomedestinatario must come through unchanged.
             ASSERT_EQ(a.list.size(), 1);
             EXPECT_EQ(a.item<WS_MDE::NFeStruct>(0).nnf(), 45678);
             EXPECT_EQ(a.item<WS_MDE::NFeStruct>(0).nomedestinatario(), "Transportes Ação Ltda");
         }},
        {"WS_PamCard",
         WS_PamCard::info::WSTransacional,
         "execute",
         [] {
             // Only context is set, so the request carries no fields.
             auto *request = new WS_PamCard::requestTO;
             request->setcontext(QStringLiteral("FindCard"));
             return Arguments().record(request);
         },
         R"(<ns2:executeResponse xmlns:ns2="http://tempuri.org/"><return><fields><key>mensagem.codigo</key>)"
         R"(<value>0</value></fields><fields><key>viagem.cartao.numero</key><value>4532</value></fields>)"
         R"(</return></ns2:executeResponse>)",
         [](const Answer &a) {
             // Each fields element becomes one list item, so two fields give size 2, and index 1
             // is the second, viagem.cartao.numero.
             ASSERT_EQ(a.list.size(), 2);
             EXPECT_EQ(a.item<WS_PamCard::fieldTO>(1).value(), "4532");
         }},
        {"ApisulLog",
         ApisulLog::info::ISMP,
         "InserePreSMP",
         [] {
             // As in ApisulLogProd, an int comes before the record.
             auto *preSmp = new ApisulLog::PreSMPModeloIntegracao2;
             preSmp->setCNPJEmbarcador(QStringLiteral("12345678000190"));
             return Arguments().int32(913).record(preSmp);
         },
         R"(<InserePreSMPResponse xmlns="http://tempuri.org/"><InserePreSMPResult )"
         R"(xmlns:a="http://schemas.datacontract.org/2004/07/ApisulLog.Negocio.Integracao.Modelo.Retorno">)"
         R"(<MensagensErro xmlns="http://schemas.datacontract.org/2004/07/ApisulLog.Modelo.Retorno"/>)"
         R"(<TransacaoOk xmlns="http://schemas.datacontract.org/2004/07/ApisulLog.Modelo.Retorno">true</TransacaoOk>)"
         R"(<MensagensSucesso xmlns="http://schemas.datacontract.org/2004/07/ApisulLog.Modelo.Retorno">)"
         R"(<RetornoMensagem><Codigo>1</Codigo><Mensagem>Pré-SMP incluída</Mensagem></RetornoMensagem>)"
         R"(</MensagensSucesso><a:AnoSMP>2024</a:AnoSMP><a:NumeroSMP>4411</a:NumeroSMP>)"
         R"(</InserePreSMPResult></InserePreSMPResponse>)",
         [](const Answer &a) {
             // MensagensSucesso is read from an element in another namespace, and its accented
             // message must survive.
             const auto &retorno = a.as<ApisulLog::RetornoInserePreSMP2>();
             EXPECT_EQ(retorno.NumeroSMP(), 4411);
             ASSERT_EQ(retorno.MensagensSucesso().size(), 1);
             EXPECT_EQ(retorno.MensagensSucesso()[0]->Mensagem(), "Pré-SMP incluída");
         }},
};

} // namespace

// Each row gets its own server, client and transport, so one row leaves no state for the next.
// SCOPED_TRACE names the module in any failure.
TEST(ModuleRoundTrip, EveryModuleCallsThroughTheRuntime)
{
    for (const ModuleCall &c : calls) {
        SCOPED_TRACE(c.module);
        // Wraps the row's body in a SOAP 1.1 envelope.
        const std::string answer
                = std::string(R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/">)")
                  + "<s:Body>" + c.answerBody + "</s:Body></s:Envelope>";
        LoopbackServer server(200, answer);
        const soap::InterfaceInfo &iface = c.iface();
        const soap::SoapClient client = registeredClient(iface);
        const QString operation = QLatin1String(c.operation);
        // Kept in a local for the whole call, because args() points into it.
        const Arguments arguments = c.arguments();
        // A new transport for each row, so nothing from one call carries into the next.
        soap::HttpTransport transport;

        Answer read;
        // The operation's result kind chooses which Answer field soap::result binds to, so each
        // check reads the field that was filled.
        switch (iface.operation(operation)->resultKind) {
        case soap::ValueKind::Record:
            client.call(transport,
                        server.url(),
                        operation,
                        arguments.args(),
                        soap::result(read.record));
            break;
        case soap::ValueKind::Array:
            client.call(transport,
                        server.url(),
                        operation,
                        arguments.args(),
                        soap::result(read.list));
            break;
        // Every other kind is read as text. Escaped markup such as &lt;rotas/&gt; must come back
        // unescaped, as the averbaCTe, getRotas and ObterDadosNFe rows check.
        default:
            client.call(transport,
                        server.url(),
                        operation,
                        arguments.args(),
                        soap::result(read.text));
            break;
        }
        // Checked after the call, from what the server recorded of the request it received.
        expectRequestFollowsTheOperation(server, iface, operation);
        // Runs the row's own checks. An exception thrown by as() is reported by Google Test as a
        // failure of this test.
        c.check(read);
    }
}
