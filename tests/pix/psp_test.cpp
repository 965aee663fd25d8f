/*
 * Tests the PSP client against a fresh MockPsp for each test. SetUp starts the mock and points the
 * Pix settings and CA file at it. It then gives the host a level-4 log in a temporary directory
 * and links a new PSP to the host, which starts in the sandbox, as the recorded paths show. Each
 * test drives the client, then checks what the mock recorded, what the client returned or threw,
 * and what reached the log. The tests cover token reuse and renewal, 401 handling, locations,
 * redirects, compression, sandbox and production credentials, the certificate services and secret
 * masking.
 */
#include "mockpsp.h"
#include "pixtestsupport.h"
#include "testpki.h"

#include "pix/pixexception.h"
#include "pix/tpixcdloc.h"
#include "pix/tpixcdpspitau.h"
#include "pix/tpixendpointloc.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

using namespace korva::pix;

namespace {

class PspTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets its own mock, so token counts, location ids and the request log start
        // fresh.
        mock = std::make_unique<MockPsp>(TestPki::instance());
        pixtest::usePsp(mock->origin(), TestPki::instance().caCertificate());
        host = std::make_unique<TPixCDLoc>();
        host->ArqLOG = logDir.filePath(QStringLiteral("pix.log"));
        host->setNivelLog(4);
        psp = std::make_unique<TPixCDPSPItau>();
        pixtest::setUpClient(*host, *psp);
    }

    // Production paths need a client certificate, or the mock answers 403 before routing.
    void useProductionWithCertificateFiles()
    {
        host->Ambiente = TPixCDAmbienteLoc::ambProducao;
        psp->setArquivoCertificado(TestPki::instance().clientCertificate());
        psp->setArquivoChavePrivada(TestPki::instance().clientKey());
    }

    QString logText() const
    {
        QFile file(host->ArqLOG);
        // Reads as empty when no log file has been written yet.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // logDir is declared first, so it is destroyed last and outlives the host that writes into it.
    QTemporaryDir logDir;
    std::unique_ptr<MockPsp> mock;
    std::unique_ptr<TPixCDLoc> host;
    std::unique_ptr<TPixCDPSPItau> psp;
};

TEST_F(PspTest, tokenIsRenewedAMinuteBeforeItExpiresAndTheNewTokenIsAnnounced)
{
    // 62 s of validity leave two seconds before the renewal margin.
    mock->setTokenLifetime(62);
    QStringList announced;
    psp->OnDepoisAutenticar = [&announced](const QString &token, const QDateTime &validade) {
        EXPECT_TRUE(validade.isValid());
        announced << token;
    };
    ASSERT_TRUE(psp->epLoc().CriarLocation(QStringLiteral("tx1")));
    ASSERT_EQ(mock->tokensIssued(), 1);
    ASSERT_TRUE(psp->epLoc().CriarLocation(QStringLiteral("tx2")));
    EXPECT_EQ(mock->tokensIssued(), 1) << "a token far from its end is reused";

    // The new lifetime applies only to the next token. The first token had 62 s, and after the 2.1
    // s sleep about 59.9 s remain, inside the one-minute margin, so tx3 fetches a new one.
    mock->setTokenLifetime(30);
    QThread::msleep(2100);
    ASSERT_TRUE(psp->epLoc().CriarLocation(QStringLiteral("tx3")));
    EXPECT_EQ(mock->tokensIssued(), 2) << "renewed while it still had a minute to live";
    ASSERT_EQ(announced.size(), 2);
    EXPECT_EQ(announced.last().toStdString(), mock->lastToken());
    EXPECT_NE(announced.first(), announced.last());
    // The latest location call carried the renewed token, not the first one.
    EXPECT_EQ(mock->requestsContaining("/loc").back().header("Authorization"),
              "Bearer " + mock->lastToken());

    // A 30 s token already lies inside the 60 s margin, so tx4 and tx5 each fetch a new token: 2 +
    // 2 = 4.
    ASSERT_TRUE(psp->epLoc().CriarLocation(QStringLiteral("tx4")));
    ASSERT_TRUE(psp->epLoc().CriarLocation(QStringLiteral("tx5")));
    EXPECT_EQ(mock->tokensIssued(), 4) << "a token shorter than the margin serves one call";
}

TEST_F(PspTest, tokenFromBeforeAuthenticationIsTakenAsIs)
{
    psp->OnAntesAutenticar = [](QString &token, QDateTime &validade) {
        token = QStringLiteral("manual-token-1");
        validade = QDateTime::currentDateTime().addSecs(600);
    };
    // The mock knows no token yet, so the supplied one is refused and the 401 clears it.
    EXPECT_FALSE(psp->epLoc().CriarLocation(QStringLiteral("tx")));
    // Zero shows the client used the handler's token and never called the token service.
    EXPECT_EQ(mock->tokensIssued(), 0);
    EXPECT_EQ(psp->epLoc().Problema().status, 401);
    EXPECT_FALSE(psp->Autenticado());
    EXPECT_TRUE(logText().contains(QStringLiteral("Efetuada autenticação manual")));
}

TEST_F(PspTest, unauthorisedAnswerForcesAFreshToken)
{
    ASSERT_TRUE(psp->epLoc().CriarLocation(QStringLiteral("tx1")));
    // Only the mock forgets the token, so tx2 sends the cached one and gets 401. That drops
    // authentication, and tx3 fetches a second token.
    mock->revokeTokens();
    EXPECT_FALSE(psp->epLoc().CriarLocation(QStringLiteral("tx2")));
    EXPECT_EQ(psp->epLoc().Problema().status, 401);
    EXPECT_FALSE(psp->Autenticado());
    EXPECT_TRUE(psp->epLoc().CriarLocation(QStringLiteral("tx3")));
    EXPECT_EQ(mock->tokensIssued(), 2);
}

TEST_F(PspTest, locationIsCreatedAndRead)
{
    ASSERT_TRUE(psp->epLoc().CriarLocation(QStringLiteral("TXLOC1")));
    const auto posts = mock->requestsContaining("/loc");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].method, "POST");
    EXPECT_EQ(posts[0].path, "/sandboxapi/pix_recebimentos_ext_v2/v2/loc");
    // The request body is the exact compact JSON, with no other fields.
    EXPECT_EQ(posts[0].body, R"({"tipoCob":"cob"})");
    EXPECT_EQ(posts[0].header("Content-Type"), "application/json");

    const TLocCompleta created = psp->epLoc().LocCompleta();
    EXPECT_GT(created.id, 0);
    EXPECT_TRUE(created.location.startsWith(QLatin1String("pix.example.com/qr/v2/")));
    const QString payload = psp->epLoc().CopiaECola();
    EXPECT_TRUE(pixtest::hasValidCrc(payload));
    EXPECT_TRUE(payload.contains(created.location));
    // "0506TXLOC1" is TLV field id 05 with length 06 and value TXLOC1.
    EXPECT_TRUE(payload.contains(QLatin1String("0506TXLOC1")));

    psp->epLoc().LocSolicitada.tipoCob = QStringLiteral("cobv");
    // An empty txid with tipoCob cobv still creates a location.
    ASSERT_TRUE(psp->epLoc().CriarLocation(QString()));
    EXPECT_EQ(mock->requestsContaining("/loc").back().body, R"({"tipoCob":"cobv"})");
    const QString second = psp->epLoc().LocCompleta().location;
    EXPECT_NE(second, created.location);
    EXPECT_TRUE(psp->epLoc().CopiaECola().contains(second))
            << "each creation builds its own payload";

    ASSERT_TRUE(psp->epLoc().ConsultarLocation(QString::number(created.id)));
    EXPECT_EQ(mock->requestsContaining("/loc").back().path,
              "/sandboxapi/pix_recebimentos_ext_v2/v2/loc/" + std::to_string(created.id));
    EXPECT_EQ(psp->epLoc().LocCompleta().location, created.location);

    // Ids start at 101 and only two have been made, so 987654 is unknown and the mock answers 404.
    EXPECT_FALSE(psp->epLoc().ConsultarLocation(QStringLiteral("987654")));
    EXPECT_EQ(psp->epLoc().Problema().status, 404);
    EXPECT_EQ(psp->epLoc().Problema().title, "NaoEncontrado");

    // A blank id is refused before any request, so the mock's count stays the same.
    const size_t before = mock->requests().size();
    EXPECT_FALSE(psp->epLoc().ConsultarLocation(QStringLiteral("  ")));
    EXPECT_EQ(mock->requests().size(), before);
}

TEST_F(PspTest, seeOtherAfterPostIsFollowedWithGet)
{
    psp->PrepararHTTP();
    psp->Http().body = R"({"a":1})";
    psp->Http().mimeType = QStringLiteral("application/json");
    int code = 0;
    QByteArray body;
    // The follow-up to the 303 goes to the same server as a GET without a body and keeps the
    // bearer token.
    psp->AcessarEndPoint(QStringLiteral("POST"), QStringLiteral("/see-other"), code, body);
    EXPECT_EQ(code, 200);
    EXPECT_EQ(QJsonDocument::fromJson(body).object().value("method").toString(), "GET");
    const auto landing = mock->requestsContaining("/landing");
    ASSERT_EQ(landing.size(), 1u);
    EXPECT_EQ(landing[0].method, "GET");
    EXPECT_TRUE(landing[0].body.empty());
    EXPECT_EQ(landing[0].header("Authorization"), "Bearer " + mock->lastToken());
}

TEST_F(PspTest, credentialsDoNotFollowARedirectToAnotherServer)
{
    psp->PrepararHTTP();
    int code = 0;
    QByteArray body;
    psp->AcessarEndPoint(QStringLiteral("GET"), QStringLiteral("/elsewhere"), code, body);
    EXPECT_EQ(code, 200);
    // "/" matches every path, so this is the whole log, and the last two entries are the
    // redirecting call and the landing.
    const auto requests = mock->requestsContaining("/");
    ASSERT_GE(requests.size(), 2u);
    const MockPsp::Request &first = requests[requests.size() - 2];
    const MockPsp::Request &landing = requests.back();
    EXPECT_EQ(first.header("Authorization"), "Bearer " + mock->lastToken());
    EXPECT_EQ(landing.path, "/sandboxapi/pix_recebimentos_ext_v2/v2/landing");
    // A Host starting with localhost shows the redirect went to the other name, where no
    // credentials may follow.
    EXPECT_EQ(landing.header("Host").rfind("localhost:", 0), 0u);
    EXPECT_FALSE(landing.hasHeader("Authorization"));
    EXPECT_FALSE(landing.hasHeader("x-sandbox-token"));
}

TEST_F(PspTest, redirectChainIsCutAfterElevenFollows)
{
    psp->PrepararHTTP();
    int code = 0;
    QByteArray body;
    // /redirect/0 plus eleven follows makes twelve requests, through /redirect/11. The twelfth 302
    // is returned as the result.
    psp->AcessarEndPoint(QStringLiteral("GET"), QStringLiteral("/redirect/0"), code, body);
    EXPECT_EQ(code, 302);
    const auto hops = mock->requestsContaining("/redirect/");
    ASSERT_EQ(hops.size(), 12u);
    EXPECT_EQ(hops.back().path, "/sandboxapi/pix_recebimentos_ext_v2/v2/redirect/11");
}

TEST_F(PspTest, compressedAnswersArriveDecompressed)
{
    for (const char *kind : {"gzip", "deflate"}) {
        SCOPED_TRACE(kind);
        psp->PrepararHTTP();
        int code = 0;
        QByteArray body;
        psp->AcessarEndPoint(QStringLiteral("GET"),
                             QStringLiteral("/") + QLatin1String(kind),
                             code,
                             body);
        EXPECT_EQ(code, 200);
        const QJsonObject json = QJsonDocument::fromJson(body).object();
        EXPECT_EQ(json.value("mensagem").toString(), QStringLiteral("conteúdo comprimido"));
        // All 2000 'z' characters survive decompression, for both encodings.
        EXPECT_EQ(json.value("repetido").toString().size(), 2000);
    }
    EXPECT_TRUE(logText().contains(QStringLiteral("    Decompress Content")));
    // Only the last request is checked for the encodings the client offers.
    EXPECT_EQ(mock->requests().back().header("Accept-Encoding"), "gzip, deflate");
}

TEST_F(PspTest, sandboxSendsTheSandboxTokenAndNoCertificateOrPfx)
{
    const TestPki &pki = TestPki::instance();
    // Appears on API calls as the query "status_code=201&", as the mock rebuilds it.
    psp->SandboxStatusCode = QStringLiteral("201");
    psp->setArquivoCertificado(pki.clientCertificate());
    psp->setArquivoChavePrivada(pki.clientKey());
    ASSERT_TRUE(psp->epLoc().CriarLocation(QStringLiteral("tx")));
    psp->setArquivoPFX(pki.clientPfx()); // a PFX wins over certificate and key where one is sent
    psp->setSenhaPFX(TestPki::pfxPassword());
    ASSERT_TRUE(psp->epLoc().CriarLocation(QStringLiteral("tx")));
    psp->SolicitarCertificado(QStringLiteral("temp-token-abc"));

    const auto requests = mock->requests();
    // One token, two location calls and one certificate request; the token is reused for the
    // second call.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].path, "/api/jwt");
    // The sandbox must never present a certificate, even with certificate files or a PFX set.
    for (const MockPsp::Request &request : requests)
        EXPECT_FALSE(request.clientCertificate) << request.path;
    EXPECT_EQ(requests[1].header("x-sandbox-token"), mock->lastToken());
    EXPECT_EQ(requests[1].query, "status_code=201&");
    EXPECT_FALSE(requests[1].header("x-correlationID").empty());
}

TEST_F(PspTest, productionSendsTheCertificateExceptToTheCertificateRequest)
{
    useProductionWithCertificateFiles();
    psp->xCorrelationID = QStringLiteral("corr-1");
    for (const bool withPfx : {false, true}) {
        SCOPED_TRACE(withPfx ? "PFX" : "certificate and key files");
        if (withPfx) {
            psp->setArquivoPFX(TestPki::instance().clientPfx());
            psp->setSenhaPFX(TestPki::pfxPassword());
        }
        const size_t before = mock->requests().size();
        ASSERT_TRUE(psp->epLoc().CriarLocation(QStringLiteral("tx")));
        // The spaces around the temporary token are trimmed: the mock sees "Bearer
        // temp-token-abc".
        const QString certificate = psp->SolicitarCertificado(QStringLiteral("  temp-token-abc "));
        EXPECT_TRUE(certificate.startsWith(QLatin1String("-----BEGIN CERTIFICATE-----")));
        EXPECT_FALSE(psp->RenovarCertificado().isEmpty());

        const auto requests = mock->requests();
        // At least a location call, a certificate request and a renewal per round, plus a token
        // call on the first round.
        ASSERT_GE(requests.size(), before + 3);
        for (size_t i = before; i < requests.size(); ++i) {
            const MockPsp::Request &request = requests[i];
            SCOPED_TRACE(request.path);
            EXPECT_FALSE(request.hasHeader("x-sandbox-token"));
            EXPECT_EQ(request.header("x-correlationID"), "corr-1");
            // Only the exact production request path may come without a certificate.
            const bool isRequestService = request.path == "/seguranca/v1/certificado/solicitacao";
            EXPECT_EQ(request.clientCertificate, !isRequestService);
        }
    }
    const auto requestService = mock->requestsContaining("/certificado/solicitacao");
    ASSERT_EQ(requestService.size(), 2u);
    EXPECT_EQ(requestService[0].header("Authorization"), "Bearer temp-token-abc");
    EXPECT_EQ(requestService[0].header("Content-Type"), "text/plain");
    EXPECT_EQ(requestService[0].body.rfind("-----BEGIN CERTIFICATE REQUEST-----", 0), 0u);
    const auto renewal = mock->requestsContaining("/certificado/renovacao");
    ASSERT_EQ(renewal.size(), 2u);
    EXPECT_EQ(renewal[0].header("Authorization"), "Bearer " + mock->lastToken());
    // The first request of the test went to the production token path.
    EXPECT_EQ(mock->requests()[0].path, "/as/token.oauth2");
}

TEST_F(PspTest, certificateMaterialWorksAsContentOrPfx)
{
    const TestPki &pki = TestPki::instance();
    const std::function<void(TPixCDPSPItau &)> setups[] = {
            [&](TPixCDPSPItau &p) {
                p.setCertificado(pki.read(pki.clientCertificate()));
                p.setChavePrivada(pki.read(pki.clientKey()));
            },
            [&](TPixCDPSPItau &p) {
                p.setArquivoPFX(pki.clientPfx());
                p.setSenhaPFX(TestPki::pfxPassword());
            },
            [&](TPixCDPSPItau &p) {
                p.setPFX(pki.read(pki.clientPfx()));
                p.setSenhaPFX(TestPki::pfxPassword());
            },
    };
    host->Ambiente = TPixCDAmbienteLoc::ambProducao;
    int index = 0;
    for (const auto &setup : setups) {
        SCOPED_TRACE(index++);
        // A fresh PSP for each setup, with the host re-pointed to it, so no token or material
        // carries over between rounds.
        TPixCDPSPItau other;
        host->setPSP(&other);
        other.setClientID(QString::fromStdString(MockPsp::clientId()));
        other.setClientSecret(QString::fromStdString(MockPsp::clientSecret()));
        setup(other);
        EXPECT_TRUE(other.epLoc().CriarLocation(QStringLiteral("tx")));
        // The mock's record shows the client presented its certificate under this setup.
        EXPECT_TRUE(mock->requests().back().clientCertificate);
    }
}

TEST_F(PspTest, productionWithoutCertificateIsRefusedByThePeer)
{
    host->Ambiente = TPixCDAmbienteLoc::ambProducao;
    try {
        psp->epLoc().CriarLocation(QStringLiteral("tx"));
        FAIL() << "no error";
    } catch (const EPSPException &error) {
        // The token path is a production path, so without a certificate the pre-routing check
        // answers 403 before credentials are looked at.
        EXPECT_EQ(error.message(),
                  QStringLiteral("Erro HTTP: 403, Metodo: POST, URL: %1/as/token.oauth2")
                          .arg(mock->origin()));
    }
}

TEST_F(PspTest, wrongCredentialsRaiseWithoutShowingThem)
{
    psp->setClientSecret(QStringLiteral("wrong-secret-value"));
    try {
        psp->epLoc().CriarLocation(QStringLiteral("tx"));
        FAIL() << "no error";
    } catch (const EPSPException &error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("Erro HTTP: 401, Metodo: POST, URL: %1/api/jwt")
                          .arg(mock->origin()));
    }
    EXPECT_TRUE(logText().contains(QStringLiteral("EPSPException: Erro HTTP: 401")));
    // The wrong secret must not reach the log, even in the error's entry.
    EXPECT_FALSE(logText().contains(QStringLiteral("wrong-secret-value")));
}

TEST_F(PspTest, detailedLogHoldsHeadersAndBodiesButNoSecrets)
{
    const TestPki &pki = TestPki::instance();
    QStringList eventLines;
    host->QuandoGravarLog = [&eventLines](const QString &line, bool &) { eventLines << line; };
    QStringList tokens;
    psp->QuandoReceberRespostaHttp = [&tokens](const QString &,
                                               const QString &,
                                               const QStringList &,
                                               int &,
                                               QByteArray &body) {
        const QJsonObject json = QJsonDocument::fromJson(body).object();
        for (const char *name : {"access_token", "refresh_token"}) {
            if (json.contains(QLatin1String(name)))
                tokens << json.value(QLatin1String(name)).toString();
        }
    };
    host->Ambiente = TPixCDAmbienteLoc::ambProducao;
    psp->setCertificado(pki.read(pki.clientCertificate()));
    psp->setChavePrivada(pki.read(pki.clientKey()));
    // A PFX password set while no PFX is used must stay out of the log as well.
    psp->setSenhaPFX(QStringLiteral("unused-key-pass-5521"));
    ASSERT_TRUE(psp->epLoc().CriarLocation(QStringLiteral("tx")));
    psp->RenovarCertificado();
    psp->SolicitarCertificado(QStringLiteral("temporary-token-6612"));

    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("Req.Headers")));
    EXPECT_TRUE(log.contains(QStringLiteral("Authorization: ******")));
    EXPECT_TRUE(log.contains(QStringLiteral("client_secret=******")));
    EXPECT_TRUE(log.contains(QStringLiteral("\"access_token\":\"******\"")));
    EXPECT_TRUE(log.contains(QStringLiteral("{\"tipoCob\":\"cob\"}")));
    EXPECT_TRUE(log.contains(QStringLiteral("CalcularURLEndPoint( POST, /loc )")));
    EXPECT_TRUE(log.contains(QStringLiteral("x-correlationID: ")));

    // The token response yields at least an access and a refresh token for the secret list.
    ASSERT_GE(tokens.size(), 2);
    const QStringList secrets = QStringList(tokens)
                                << QString::fromStdString(MockPsp::clientSecret())
                                << QStringLiteral("temporary-token-6612")
                                << QStringLiteral("unused-key-pass-5521") << pki.secretMaterial();
    pixtest::expectNoSecret(log, secrets);
    // Lines handed to QuandoGravarLog are checked against the same secrets as the file.
    pixtest::expectNoSecret(eventLines.join(QLatin1Char('\n')), secrets);
}

TEST_F(PspTest, genericPspNamesWhatItLacks)
{
    // Without a host, the first call fails naming the missing PSP link.
    TPixCDPSP generic;
    try {
        generic.epLoc().CriarLocation(QStringLiteral("tx"));
        FAIL() << "no error";
    } catch (const EPSPException &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Componente PSP não atribuido"));
    }
    host->setPSP(&generic);
    generic.OnAntesAutenticar = [](QString &token, QDateTime &validade) {
        token = QStringLiteral("manual");
        validade = QDateTime::currentDateTime().addSecs(600);
    };
    // With a manual token no token request is needed. The call then reaches the environment URL,
    // which the generic class does not implement.
    try {
        generic.epLoc().CriarLocation(QStringLiteral("tx"));
        FAIL() << "no error";
    } catch (const EPSPException &error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("Método ObterURLAmbiente não implementado na Classe TPixCDPSP"));
    }
}

} // namespace
