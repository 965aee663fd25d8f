/*
 * Exercises the boleto Pix flow of TBoletoTitulo against MockPsp, which records each request and
 * lets tests set charge state and payments. SetUp starts a new mock, points the Pix code at its
 * origin with the test CA, and fills TEmissaoQrCode with a receiver, the mock's credentials and a
 * charge. Each test calls a generation or consultation method, then checks the returned TQrCodePIX
 * and the recorded requests' method, path and JSON body. storeResult copies a result into
 * EmissaoQrCode, and later calls find an existing charge or location only through it, so the
 * reuse, removal and rebuild tests call it between generations.
 */
#include "mockpsp.h"
#include "pixtestsupport.h"
#include "testpki.h"

#include "pix/boletopixroutines.h"
#include "pix/pixexception.h"
#include "pix/tboletotitulo.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace korva::pix;

namespace {

QJsonObject jsonOf(const MockPsp::Request &request)
{
    // A body that is not a JSON object parses to an empty QJsonObject, so a bad body fails the
    // field checks instead of crashing.
    return QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object();
}

bool isTxid(const QString &txid)
{
    // Static, so the pattern is compiled once; a txid here must be exactly 32 lowercase hex
    // digits.
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}$"));
    return pattern.match(txid).hasMatch();
}

class BoletoPixTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A new mock per test keeps the request log empty at the start, which the tests that
        // assert requests().empty() rely on.
        mock = std::make_unique<MockPsp>(TestPki::instance());
        pixtest::usePsp(mock->origin(), TestPki::instance().caCertificate());
        // The first test shows that Gerar 0 or another CodigoBanco makes every call return empty
        // without a request, so these values are what let the other tests reach the mock.
        TEmissaoQrCode &e = titulo.EmissaoQrCode;
        e.Gerar = 1;
        e.ChavePIX = QStringLiteral("123e4567-e89b-42d3-a456-426614174000");
        e.RecebedorNome = QStringLiteral("Distribuidora Exemplo");
        e.RecebedorCEP = QStringLiteral("80010-000");
        e.RecebedorCidade = QStringLiteral("Curitiba");
        e.RecebedorUF = QStringLiteral("PR");
        e.Ambiente = 0;
        e.TimeOut = 10000;
        e.CodigoBanco = 341;
        e.ClientID = QString::fromStdString(MockPsp::clientId());
        e.ClientSecret = QString::fromStdString(MockPsp::clientSecret());
        // Sent as the two-decimal string "1234.50". TempoExpiracao becomes calendario.expiracao
        // and DiasPagarAposVenc becomes validadeAposVencimento.
        e.ValorOriginal = 1234.5;
        e.Vencimento = QDate(2027, 1, 20);
        e.DiasPagarAposVenc = 30;
        e.TempoExpiracao = 3600;
    }

    // What the caller does after a generation: keep the result on the title's row.
    void storeResult()
    {
        // IdTX and idLocation are what the next call reads to find the existing charge or
        // location.
        titulo.EmissaoQrCode.IdTX = titulo.QrCodePIX.IdTX;
        titulo.EmissaoQrCode.idLocation = titulo.QrCodePIX.idLocation;
        titulo.EmissaoQrCode.Location = titulo.QrCodePIX.Location;
        titulo.EmissaoQrCode.QrCode = titulo.QrCodePIX.QrCode;
    }

    std::unique_ptr<MockPsp> mock;
    TBoletoTitulo titulo;
};

TEST_F(BoletoPixTest, titleWithoutPixOrWithAnotherBankGetsAnEmptyResult)
{
    titulo.QrCodePIX = {QStringLiteral("1"),
                        QStringLiteral("loc"),
                        QStringLiteral("qr"),
                        QStringLiteral("tx")};
    // With Gerar 0 the earlier QrCodePIX is cleared, while ConsultarLocation below hands back the
    // stored one unchanged.
    titulo.EmissaoQrCode.Gerar = 0;
    EXPECT_TRUE(titulo.GerarCobrancaPix().QrCode.isEmpty());
    EXPECT_TRUE(titulo.QrCodePIX.IdTX.isEmpty());
    titulo.QrCodePIX.QrCode = QStringLiteral("kept");
    EXPECT_EQ(titulo.ConsultarLocation().QrCode, "kept");

    titulo.EmissaoQrCode.Gerar = 1;
    titulo.EmissaoQrCode.CodigoBanco = 237;
    EXPECT_TRUE(titulo.GerarCobrancaImediataPix().QrCode.isEmpty());
    EXPECT_TRUE(titulo.GerarCobrancaPix().QrCode.isEmpty());
    EXPECT_TRUE(titulo.GerarLocationPix().QrCode.isEmpty());
    // None of the calls above sent a request.
    EXPECT_TRUE(mock->requests().empty());
}

TEST_F(BoletoPixTest, immediateChargeIsCreatedAndReusedWhileActive)
{
    // AlterarValor true shows up as valor.modalidadeAlteracao 1 in the body.
    titulo.EmissaoQrCode.AlterarValor = true;
    const TQrCodePIX first = titulo.GerarCobrancaImediataPix();
    ASSERT_TRUE(isTxid(first.IdTX)) << first.IdTX.toStdString();
    // The mock answers with "COPIA-E-COLA-" plus the txid, so a first generation returns the PSP's
    // text as is.
    EXPECT_EQ(first.QrCode, "COPIA-E-COLA-" + first.IdTX);
    EXPECT_FALSE(first.idLocation.isEmpty());
    EXPECT_TRUE(first.Location.startsWith(QLatin1String("pix.example.com/")));

    const auto puts = mock->requestsContaining("/cob/");
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0].method, "PUT");
    const QJsonObject body = jsonOf(puts[0]);
    EXPECT_EQ(body["calendario"].toObject()["expiracao"].toInt(), 3600);
    EXPECT_EQ(body["valor"].toObject()["original"].toString(), "1234.50");
    EXPECT_EQ(body["valor"].toObject()["modalidadeAlteracao"].toInt(), 1);
    EXPECT_EQ(body["chave"].toString(), titulo.EmissaoQrCode.ChavePIX);
    EXPECT_TRUE(body.contains("solicitacaoPagador"));
    // No CompradorNome is set, so no devedor is sent.
    EXPECT_FALSE(body.contains("devedor"));

    storeResult();
    // With IdTX stored, the title GETs the charge and, finding it active, keeps its txid and
    // location. The payload is then a BR Code holding the location in 26/25 and the txid in 62/05,
    // with no amount field 54.
    const TQrCodePIX second = titulo.GerarCobrancaImediataPix();
    EXPECT_EQ(second.IdTX, first.IdTX);
    EXPECT_EQ(second.Location, first.Location);
    EXPECT_TRUE(pixtest::hasValidCrc(second.QrCode));
    const auto fields = pixtest::parseTlv(second.QrCode);
    EXPECT_EQ(pixtest::parseTlv(fields.value("26")).value("25"), first.Location);
    EXPECT_EQ(pixtest::parseTlv(fields.value("62")).value("05"), first.IdTX);
    EXPECT_FALSE(fields.contains("54"));
    ASSERT_EQ(mock->requestsContaining("/cob/").size(), 2u);
    EXPECT_EQ(mock->requestsContaining("/cob/").back().method, "GET");

    // Once the charge is CONCLUIDA it is not reused, and a new txid is created with PUT.
    mock->setChargeStatus("cob", first.IdTX.toStdString(), "CONCLUIDA");
    const TQrCodePIX third = titulo.GerarCobrancaImediataPix();
    EXPECT_NE(third.IdTX, first.IdTX);
    EXPECT_EQ(mock->requestsContaining("/cob/").back().method, "PUT");
}

TEST_F(BoletoPixTest, payerDocumentDecidesBetweenCpfAndCnpj)
{
    struct Case
    {
        const char *document;
        const char *field;
        const char *digits;
    };
    // Punctuation is stripped. The 11-digit document goes under cpf and the 14-digit one under
    // cnpj, and the name is trimmed.
    const Case cases[] = {{"529.982.247-25", "cpf", "52998224725"},
                          {"11.222.333/0001-81", "cnpj", "11222333000181"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.document);
        titulo.EmissaoQrCode.CompradorNome = QStringLiteral("  Maria Pagadora ");
        titulo.EmissaoQrCode.CompradorDocumento = QString::fromUtf8(c.document);
        titulo.GerarCobrancaImediataPix();
        const QJsonObject devedor = jsonOf(mock->requestsContaining("/cob/").back())["devedor"]
                                            .toObject();
        EXPECT_EQ(devedor["nome"].toString(), "Maria Pagadora");
        EXPECT_EQ(devedor[QLatin1String(c.field)].toString(), QString::fromUtf8(c.digits));
        // devedor holds only the name and the document.
        EXPECT_EQ(devedor.size(), 2);
    }
    // With a name but no document, generation throws instead of sending a devedor without CPF or
    // CNPJ.
    titulo.EmissaoQrCode.CompradorDocumento.clear();
    try {
        titulo.GerarCobrancaPix();
        FAIL() << "no error";
    } catch (const EPixException &error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("Caso o Nome do Devedor seja Informado, é necessário informar CPF "
                                 "ou CNPJ"));
    }
}

TEST_F(BoletoPixTest, dueDateChargeGeneratedTwiceRemovesTheFirst)
{
    TEmissaoQrCode &e = titulo.EmissaoQrCode;
    e.CompradorNome = QStringLiteral("Empresa Pagadora");
    e.CompradorDocumento = QStringLiteral("11222333000181");
    // Percentages go out as two-decimal strings, so 1.5 becomes "1.50". With DescontoModaliade 1
    // the discount is a descontoDataFixa list dated on the due date; with 5, further down, it is a
    // plain valorPerc.
    e.MultaModaliade = 2;
    e.MultaValorPerc = 2;
    e.JurosModaliade = 3;
    e.JurosValorPerc = 1.5;
    e.DescontoModaliade = 1;
    e.DescontoValorPerc = 10;

    const TQrCodePIX first = titulo.GerarCobrancaPix();
    ASSERT_TRUE(isTxid(first.IdTX));
    const QJsonObject body = jsonOf(mock->requestsContaining("/cobv/").back());
    EXPECT_EQ(body["calendario"].toObject()["dataDeVencimento"].toString(), "2027-01-20");
    EXPECT_EQ(body["calendario"].toObject()["validadeAposVencimento"].toInt(), 30);
    const QJsonObject valor = body["valor"].toObject();
    EXPECT_EQ(valor["original"].toString(), "1234.50");
    EXPECT_EQ(valor["multa"].toObject(), (QJsonObject{{"modalidade", 2}, {"valorPerc", "2.00"}}));
    EXPECT_EQ(valor["juros"].toObject(), (QJsonObject{{"modalidade", 3}, {"valorPerc", "1.50"}}));
    const QJsonObject desconto = valor["desconto"].toObject();
    EXPECT_EQ(desconto["modalidade"].toInt(), 1);
    EXPECT_EQ(desconto["descontoDataFixa"].toArray().first().toObject(),
              (QJsonObject{{"data", "2027-01-20"}, {"valorPerc", "10.00"}}));
    EXPECT_EQ(body["devedor"].toObject()["cnpj"].toString(), "11222333000181");

    // With IdTX stored, the second generation PATCHes the old cobv to
    // REMOVIDA_PELO_USUARIO_RECEBEDOR and then PUTs a new one. The three calls are therefore PUT,
    // PATCH and PUT, with no GET.
    storeResult();
    e.DescontoModaliade = 5;
    const TQrCodePIX second = titulo.GerarCobrancaPix();
    EXPECT_NE(second.IdTX, first.IdTX);
    const auto calls = mock->requestsContaining("/cobv/");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].method, "PATCH");
    EXPECT_NE(calls[1].path.find(first.IdTX.toStdString()), std::string::npos);
    EXPECT_EQ(jsonOf(calls[1]), (QJsonObject{{"status", "REMOVIDA_PELO_USUARIO_RECEBEDOR"}}));
    EXPECT_EQ(calls[2].method, "PUT");
    EXPECT_EQ(mock->charge("cobv", first.IdTX.toStdString())["status"].toString(),
              "REMOVIDA_PELO_USUARIO_RECEBEDOR");
    EXPECT_EQ(jsonOf(calls[2])["valor"].toObject()["desconto"].toObject(),
              (QJsonObject{{"modalidade", 5}, {"valorPerc", "10.00"}}));
}

// When the PSP answer lacks the copy-and-paste text, the title builds a payload itself. It starts
// like a dynamic BR Code, has a valid CRC and embeds the location.
TEST_F(BoletoPixTest, answerWithoutCopyAndPasteStillYieldsAPayload)
{
    mock->setCopyAndPaste(false);
    titulo.EmissaoQrCode.CompradorNome.clear();
    const TQrCodePIX result = titulo.GerarCobrancaPix();
    EXPECT_TRUE(result.QrCode.startsWith(QLatin1String("000201010212")));
    EXPECT_TRUE(pixtest::hasValidCrc(result.QrCode));
    EXPECT_TRUE(result.QrCode.contains(result.Location));
}

TEST_F(BoletoPixTest, locationIsCreatedRebuiltAndConsulted)
{
    // A first GerarLocationPix creates the location with one request to /loc.
    const TQrCodePIX created = titulo.GerarLocationPix();
    ASSERT_TRUE(isTxid(created.IdTX));
    EXPECT_TRUE(pixtest::hasValidCrc(created.QrCode));
    EXPECT_TRUE(created.QrCode.contains(created.Location));
    EXPECT_EQ(mock->requestsContaining("/loc").size(), 1u);

    storeResult();
    const size_t before = mock->requests().size();
    // After storeResult the same call rebuilds the payload from stored data without asking the
    // PSP, giving identical QrCode and idLocation.
    const TQrCodePIX rebuilt = titulo.GerarLocationPix();
    EXPECT_EQ(mock->requests().size(), before) << "rebuilt without the PSP";
    EXPECT_EQ(rebuilt.QrCode, created.QrCode);
    EXPECT_EQ(rebuilt.idLocation, created.idLocation);

    // ConsultarLocation GETs /loc/<id>. A location with no linked charge comes back with an empty
    // IdTX but still a valid payload.
    const TQrCodePIX consulted = titulo.ConsultarLocation();
    EXPECT_EQ(consulted.Location, created.Location);
    EXPECT_EQ(consulted.idLocation, created.idLocation);
    EXPECT_TRUE(consulted.IdTX.isEmpty()) << "no charge is linked to this location";
    EXPECT_TRUE(pixtest::hasValidCrc(consulted.QrCode));
    EXPECT_EQ(mock->requestsContaining("/loc/").back().method, "GET");

    // A non-numeric idLocation is never sent. A numeric one that the mock does not know is
    // requested and yields an empty result.
    titulo.EmissaoQrCode.idLocation = QStringLiteral("abc");
    const size_t count = mock->requests().size();
    EXPECT_TRUE(titulo.ConsultarLocation().QrCode.isEmpty());
    EXPECT_EQ(mock->requests().size(), count) << "an id that is no number is not consulted";
    titulo.EmissaoQrCode.idLocation = QStringLiteral("999999");
    EXPECT_TRUE(titulo.ConsultarLocation().QrCode.isEmpty());
    EXPECT_EQ(mock->requestsContaining("/loc/").back().path,
              "/sandboxapi/pix_recebimentos_ext_v2/v2/loc/999999");
}

TEST_F(BoletoPixTest, paidImmediateChargeReportsItsFirstPayment)
{
    const TQrCodePIX charge = titulo.GerarCobrancaImediataPix();
    storeResult();
    const std::string txid = charge.IdTX.toStdString();
    mock->setChargeStatus("cob", txid, "CONCLUIDA");
    // Two payments are recorded. DadosPagamento reports the first one, and RetornoJson still
    // carries the second.
    mock->addPayment(txid,
                     "E12345678202701201221abcdef12345",
                     "1234.50",
                     "2027-01-20T12:21:30.500Z");
    mock->addPayment(txid, "E99999999202701201221abcdef99999", "1.00", "2027-01-21T08:00:00.000Z");

    const auto result = titulo.ConsultarCobrancaImediataTXId();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->ConsultaJson, charge.IdTX);
    EXPECT_EQ(result->QrCodePIX.Location, charge.Location);
    EXPECT_EQ(result->CobCompleta.txid, charge.IdTX);
    EXPECT_EQ(result->DadosPagamento.Status, TStatusCobranca::stcCONCLUIDA);
    // The amount string "1234.50" becomes 1234.5, and the timestamp keeps its milliseconds in UTC.
    EXPECT_DOUBLE_EQ(result->DadosPagamento.Valor, 1234.5);
    EXPECT_EQ(result->DadosPagamento.endToEndId, "E12345678202701201221abcdef12345");
    EXPECT_EQ(result->DadosPagamento.DataHora,
              QDateTime(QDate(2027, 1, 20), QTime(12, 21, 30, 500), Qt::UTC));
    EXPECT_TRUE(result->RetornoJson.contains(QLatin1String("E99999999202701201221abcdef99999")));

    // An unpaid charge reports its status and no payment.
    TDadosPagamento dados;
    TCobCompleta cob;
    // The aggregate is positional, so each value must stay in its slot; empty braces leave a field
    // at its default.
    TConfiguracaoPix config{titulo.EmissaoQrCode.ChavePIX,
                            titulo.EmissaoQrCode.RecebedorNome,
                            {},
                            titulo.EmissaoQrCode.RecebedorCidade,
                            {},
                            0,
                            10000,
                            341,
                            titulo.EmissaoQrCode.ClientID,
                            titulo.EmissaoQrCode.ClientSecret,
                            {},
                            {}};
    TCobranca open;
    open.QR_TXID = titulo.GerarCobrancaImediataPix().IdTX;
    // A new charge is still ATIVA. The call returns true, but with a value of 0 and no endToEndId.
    ASSERT_TRUE(ConsultarPagamentoImediata(config, open, dados, cob));
    EXPECT_EQ(dados.Status, TStatusCobranca::stcATIVA);
    EXPECT_EQ(dados.Valor, 0);
    EXPECT_TRUE(dados.endToEndId.isEmpty());
}

TEST_F(BoletoPixTest, immediateChargeConsultationWithoutALocationIdConsultsNothing)
{
    const TQrCodePIX charge = titulo.GerarCobrancaImediataPix();
    storeResult();
    titulo.QrCodePIX.IdTX = charge.IdTX; // a txid left from the generation
    const size_t before = mock->requests().size();
    // Empty, blank, non-numeric, trailing-letter, zero and negative ids all count as no location
    // id. No request is sent, yet a result object with empty fields and stcNENHUM is returned even
    // though IdTX is set.
    for (const char *id : {"", "  ", "abc", "12x", "0", "-3"}) {
        SCOPED_TRACE(id);
        titulo.EmissaoQrCode.idLocation = QString::fromUtf8(id);
        const auto result = titulo.ConsultarCobrancaImediataTXId();
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->ConsultaJson.isEmpty());
        EXPECT_TRUE(result->CobCompleta.txid.isEmpty());
        EXPECT_TRUE(result->RetornoJson.isEmpty());
        EXPECT_EQ(result->DadosPagamento.Status, TStatusCobranca::stcNENHUM);
    }
    EXPECT_EQ(mock->requests().size(), before);
}

TEST_F(BoletoPixTest, routinesWithoutStoredDataAnswerAtOnce)
{
    TConfiguracaoPix config{titulo.EmissaoQrCode.ChavePIX,
                            QStringLiteral("Nome"),
                            {},
                            QStringLiteral("Cidade"),
                            {},
                            0,
                            10000,
                            341,
                            {},
                            {},
                            {},
                            {}};
    // An empty TCobranca makes each routine return without a request. Cancelling counts as
    // success, both builders return an empty QrCode, and the payment consultation returns false.
    const TCobranca empty;
    EXPECT_TRUE(CancelarCobrancaVencimento(config, empty));
    EXPECT_TRUE(MontarQrCodeCobrancaAtiva(config, empty).QrCode.isEmpty());
    EXPECT_TRUE(MontarQrCodeLocalizacao(config, empty).QrCode.isEmpty());
    TDadosPagamento dados;
    TCobCompleta cob;
    EXPECT_FALSE(ConsultarPagamentoImediata(config, empty, dados, cob));
    EXPECT_TRUE(mock->requests().empty());
}

TEST_F(BoletoPixTest, consultationsSwallowErrorsAndGenerationsLetThemThrough)
{
    // The PSP refuses the wrong secret. Consultations swallow that refusal and return empty
    // results, while a generation throws EPSPException.
    titulo.EmissaoQrCode.ClientSecret = QStringLiteral("wrong");
    titulo.EmissaoQrCode.idLocation = QStringLiteral("101");
    EXPECT_NO_THROW(titulo.ConsultarLocation());
    std::unique_ptr<TConsultaImediata> result;
    EXPECT_NO_THROW(result = titulo.ConsultarCobrancaImediataTXId());
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->RetornoJson.isEmpty());
    // With idLocation cleared, GerarLocationPix goes to the PSP, where the refused credentials
    // surface.
    titulo.EmissaoQrCode.idLocation.clear();
    EXPECT_THROW(titulo.GerarLocationPix(), EPSPException);
}

} // namespace
