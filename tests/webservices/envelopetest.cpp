// Request envelopes compared whole with what the peers expect.
#include "testclient.h"
#include "xmltree.h"

#include "webservices/models/ws_mde.h"
#include "webservices/models/ws_pamcard.h"
#include "webservices/models/wscte.h"

#include <gtest/gtest.h>

using namespace korva::webservices;

namespace {

// Compares the parsed trees rather than the bytes. On a mismatch, the actual tree's dump goes into
// the failure message.
void expectSameTree(const QByteArray &actual, const QByteArray &expected)
{
    EXPECT_EQ(parseXmlTree(actual), parseXmlTree(expected))
            << parseXmlTree(actual).dump().toStdString();
}

} // namespace

// A JAX-WS server takes its parameters without namespace only.
TEST(Envelopes, PamCardSendsItsArgumentUnqualified)
{
    // The client comes from the registrations, so the expected tree below also checks how this
    // interface was registered.
    const soap::SoapClient pamcard = registeredClient(WS_PamCard::info::WSTransacional());
    WS_PamCard::requestTO request;
    request.setcontext(QStringLiteral("FindCard"));
    WS_PamCard::responseTO fields;
    auto *field = new WS_PamCard::fieldTO;
    field->setkey(QStringLiteral("viagem.cartao.numero"));
    field->setvalue(QStringLiteral("4532"));
    fields.append(field);
    request.setfields(std::move(fields));
    const soap::Argument args[] = {soap::arg(&request)};

    // In the expected tree only the operation element is qualified; arg0 and everything under it
    // carry no namespace.
    expectSameTree(pamcard.buildRequest(QStringLiteral("execute"), args),
                   R"(<e:Envelope xmlns:e="http://schemas.xmlsoap.org/soap/envelope/"><e:Body>)"
                   R"(<t:execute xmlns:t="http://tempuri.org/"><arg0><context>FindCard</context>)"
                   R"(<fields><key>viagem.cartao.numero</key><value>4532</value></fields>)"
                   R"(</arg0></t:execute></e:Body></e:Envelope>)");
}

// Document-literal style: each parameter element is qualified with the operation's namespace, and
// the record's members carry the CampoCCe data contract namespace.
TEST(Envelopes, TransportEndpointsSendDocumentLiteral)
{
    const soap::SoapClient cte = registeredClient(WSCTe::info::ICTe());
    WSCTe::CamposCCe2 campos;
    WSCTe::ArrayOfCampoCCe lista;
    auto *campo = new WSCTe::CampoCCe2;
    campo->setGrupoCampo(QStringLiteral("compl"));
    campo->setNomeCampo(QStringLiteral("xObs"));
    campo->setTipoCampo(WSCTe::TipoCampoCCe::Texto);
    campo->setValorAlterado(QStringLiteral("Entrega pela doca 3"));
    lista.append(campo);
    campos.setCampoCCe(std::move(lista));
    const qint32 protocolo = 5521;
    // The arguments follow the operation's parameter order: the record first, then the integer.
    const soap::Argument args[] = {soap::arg(&campos), soap::arg(protocolo)};

    // Both the array member and each of its items are named CampoCCe. The enumerator
    // TipoCampoCCe::Texto goes out as its text, Texto.
    expectSameTree(
            cte.buildRequest(QStringLiteral("GerarCCe"), args),
            R"(<e:Envelope xmlns:e="http://schemas.xmlsoap.org/soap/envelope/"><e:Body>)"
            R"(<t:GerarCCe xmlns:t="http://tempuri.org/"><t:camposCCe>)"
            R"(<c:CampoCCe xmlns:c="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.CTe">)"
            R"(<c:CampoCCe><c:GrupoCampo>compl</c:GrupoCampo><c:NomeCampo>xObs</c:NomeCampo>)"
            R"(<c:TipoCampo>Texto</c:TipoCampo><c:ValorAlterado>Entrega pela doca 3</c:ValorAlterado>)"
            R"(</c:CampoCCe></c:CampoCCe></t:camposCCe><t:protocoloCTe>5521</t:protocoloCTe>)"
            R"(</t:GerarCCe></e:Body></e:Envelope>)");
}

// RPC style: the operation sits in its URN namespace, and each parameter element is unqualified
// and named after the operation's parameters, not the C++ variables.
TEST(Envelopes, DataProviderServersSendRpc)
{
    const soap::SoapClient mde = registeredClient(WS_MDE::info::ISDM());
    const QString grupo = QStringLiteral("MATRIZ"), cnpj = QStringLiteral("12345678000190"),
                  inicio = QStringLiteral("01/03/2024"), fim = QStringLiteral("31/03/2024"), filtro;
    const qint32 limite = 50;
    const soap::Argument args[] = {soap::arg(grupo),
                                   soap::arg(cnpj),
                                   soap::arg(inicio),
                                   soap::arg(fim),
                                   soap::arg(limite),
                                   soap::arg(filtro)};

    expectSameTree(mde.buildRequest(QStringLiteral("ConsultaNotasDestinadas"), args),
                   R"(<e:Envelope xmlns:e="http://schemas.xmlsoap.org/soap/envelope/"><e:Body>)"
                   R"(<n:ConsultaNotasDestinadas xmlns:n="urn:U_SDM-ISDM"><grupo>MATRIZ</grupo>)"
                   R"(<cnpj>12345678000190</cnpj><datainicial>01/03/2024</datainicial>)"
                   R"(<datafinal>31/03/2024</datafinal><limit>50</limit><customwhere/>)"
                   R"(</n:ConsultaNotasDestinadas></e:Body></e:Envelope>)");
}
