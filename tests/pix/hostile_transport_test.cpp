/*
 * Checks where the PSP client is willing to send a request. Token and certificate calls follow no
 * redirect, and other calls refuse a redirect that would leave HTTPS. A redirect to another origin
 * drops the credentials, body and client certificate. Servers whose certificate cannot be verified
 * are refused before any request is served. Plain http works only for loopback, and only under an
 * environment switch. A PlainHttpRecorder catches anything sent to plain http, and each mock
 * records the requests it served.
 */
#include "hostilepsptest.h"
#include "hostileservers.h"
#include "pixtestsupport.h"
#include "testpki.h"

#include "pix/pixexception.h"
#include "pix/tpixendpointcobranca.h"
#include "pix/tpixendpointloc.h"

#include <httplib.h>

#include <gtest/gtest.h>

// Who may receive what: redirects, plain http and servers that cannot prove who they are.

using namespace hostile;
using namespace korva::pix;

namespace {

TEST_F(HostilePspTest, tokenAndCertificateRequestsFollowNoRedirect)
{
    // Anything that slips through to plain http lands in the recorder, and the test ends by
    // requiring that it got nothing.
    PlainHttpRecorder recorder;
    // Plain loopback is allowed here, so that only the redirect rule stands in the way.
    qputenv("KORVA_PIX_ALLOW_PLAIN_HTTP_LOOPBACK", "1");
    struct Case
    {
        const char *path;
        std::function<void(TPixCDPSPItau &)> call;
    };
    // The token call and the two certificate calls, one of which is given the temporary token.
    const Case cases[] = {
            {"/api/jwt", [](TPixCDPSPItau &p) { p.Autenticar(); }},
            {"/sandboxapi/seguranca/v1/certificado/solicitacao",
             [](TPixCDPSPItau &p) { p.SolicitarCertificado(kTemporaryToken); }},
            {"/sandboxapi/seguranca/v1/certificado/renovacao",
             [](TPixCDPSPItau &p) { p.RenovarCertificado(); }},
    };
    for (const Case &c : cases) {
        // Each path is redirected once to the plain recorder and once to the mock's own port under
        // the name localhost.
        for (const bool toPlainHttp : {true, false}) {
            SCOPED_TRACE(std::string(c.path)
                         + (toPlainHttp ? " to http" : " to another https origin"));
            const std::string plain = recorder.origin().toStdString();
            // A new mock for each case, so its request counts start at zero.
            MockPsp &mock = startPsp([&](httplib::SSLServer &server, MockPsp &self) {
                server.Post(c.path,
                            [&self, plain, toPlainHttp](const httplib::Request &,
                                                        httplib::Response &response) {
                                response.status = 307;
                                response.set_header("Location",
                                                    (toPlainHttp
                                                             ? plain
                                                             : "https://localhost:"
                                                                       + std::to_string(self.port()))
                                                            + "/desvio");
                            });
            });
            makeClient();
            // The 307 comes back as an EPSPException that names the status, method and original
            // URL, not as a followed redirect.
            EXPECT_EQ(messageOf<EPSPException>([&] { c.call(*psp); }),
                      QStringLiteral("Erro HTTP: 307, Metodo: POST, URL: %1%2")
                              .arg(mock.origin(), QLatin1String(c.path)));
            // One request to the original path and none to the target show that nothing was sent
            // on.
            EXPECT_EQ(mock.requestsContaining(c.path).size(), 1u);
            EXPECT_TRUE(mock.requestsContaining("/desvio").empty());
        }
    }
    EXPECT_TRUE(recorder.requests().empty());
}

TEST_F(HostilePspTest, redirectLeavingHttpsIsRefused)
{
    PlainHttpRecorder recorder;
    qputenv("KORVA_PIX_ALLOW_PLAIN_HTTP_LOOPBACK", "1");
    // Both routes redirect to the plain recorder: the create with 307 and the query with 302.
    const std::string target = recorder.origin().toStdString() + "/desvio";
    startPsp([target](httplib::SSLServer &server, MockPsp &) {
        server.Post(kSandboxApi + "/loc",
                    [target](const httplib::Request &, httplib::Response &response) {
                        response.set_redirect(target, 307);
                    });
        server.Get(kSandboxApi + R"(/loc/(\d+))",
                   [target](const httplib::Request &, httplib::Response &response) {
                       response.set_redirect(target, 302);
                   });
    });
    makeClient();
    const std::function<void()> calls[] = {
            [this] { psp->epLoc().CriarLocation(QStringLiteral("tx")); },
            [this] { psp->epLoc().ConsultarLocation(QStringLiteral("7")); },
    };
    for (const auto &call : calls) {
        // Both calls are refused with the target URL in the message, and the recorder check below
        // shows it was never contacted.
        EXPECT_EQ(messageOf<EPixHttpException>(call),
                  QStringLiteral("Redirecionamento recusado, sairia de HTTPS: %1")
                          .arg(QString::fromStdString(target)));
    }
    EXPECT_TRUE(recorder.requests().empty());
}

TEST_F(HostilePspTest, redirectToAnotherOriginTakesNoCredentialBodyOrCertificate)
{
    struct Case
    {
        const char *name;
        int status;
        bool sameOrigin;
    };
    // A 302 to a different origin against a 307 on the same origin. Both land on routes that
    // answer 404 to GET and PUT.
    const Case cases[] = {{"302 to another origin", 302, false},
                          {"307 on the same origin", 307, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MockPsp &mock = startPsp([c](httplib::SSLServer &server, MockPsp &self) {
            server.Put(kProductionApi + R"(/cob/(\w+))",
                       [c, &self](const httplib::Request &, httplib::Response &response) {
                           response.status = c.status;
                           response.set_header("Location",
                                               c.sameOrigin ? kProductionApi + "/desvio"
                                                            : "https://localhost:"
                                                                      + std::to_string(self.port())
                                                                      + "/desvio");
                       });
            // The landing answers 404, so a charge that fails with status 404 proves the redirect
            // was followed.
            const Handler notFound = answer(404, R"({"title":"NaoEncontrado","status":404})");
            for (const std::string &landing : {std::string("/desvio"), kProductionApi + "/desvio"}) {
                server.Get(landing, notFound);
                server.Put(landing, notFound);
            }
        });
        // Production makes makeClient load the client certificate, so its presence on each request
        // can be checked.
        makeClient(TPixCDAmbienteLoc::ambProducao);
        TPixEndPointCobranca &cob = psp->epCob();
        cob.CobSolicitada = {{"valor", QJsonObject{{"original", "10.00"}}}, {"chave", kPixKey}};
        EXPECT_FALSE(cob.CriarCobranca(QStringLiteral("TXDESVIO0123456789abcdefABCDEF")));
        EXPECT_EQ(cob.Problema().status, 404);

        const auto charges = mock.requestsContaining("/cob/");
        ASSERT_EQ(charges.size(), 1u);
        EXPECT_TRUE(charges[0].clientCertificate);
        EXPECT_EQ(charges[0].header("Authorization"), "Bearer " + mock.lastToken());
        const auto landings = mock.requestsContaining("/desvio");
        ASSERT_EQ(landings.size(), 1u);
        const MockPsp::Request &landing = landings[0];
        // The same-origin 307 keeps the method, body, token and certificate; the cross-origin 302
        // turns into a bare GET that carries none of them.
        if (c.sameOrigin) {
            EXPECT_EQ(landing.method, "PUT");
            EXPECT_EQ(landing.body, charges[0].body);
            EXPECT_EQ(landing.header("Authorization"), charges[0].header("Authorization"));
            EXPECT_TRUE(landing.clientCertificate);
        } else {
            EXPECT_EQ(landing.method, "GET");
            EXPECT_TRUE(landing.body.empty());
            EXPECT_FALSE(landing.hasHeader("Content-Type"));
            EXPECT_FALSE(landing.hasHeader("Authorization"));
            EXPECT_FALSE(landing.hasHeader("x-sandbox-token"));
            EXPECT_FALSE(landing.clientCertificate);
        }
    }
}
TEST_F(HostilePspTest, serversThatCannotProveWhoTheyAreAreRefused)
{
    const TestPki &pki = TestPki::instance();
    struct Case
    {
        const char *name;
        QString certificate;
        QString key;
        QString caFile;
    };
    // Three ways a server fails to prove itself: a self-signed certificate, a certificate issued
    // for another host, and a certificate from an issuer the client was not given.
    const Case cases[] = {
            {"signed by itself",
             pki.selfSignedCertificate(),
             pki.selfSignedKey(),
             pki.caCertificate()},
            {"issued for another host",
             pki.otherHostCertificate(),
             pki.otherHostKey(),
             pki.caCertificate()},
            {"issuer not among the trusted", {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // pixtest::usePsp is called directly so that the case's CA file replaces the test CA the
        // fixture's usePsp would set.
        MockPsp &mock = startPsp({}, {c.certificate, c.key, {}});
        pixtest::usePsp(mock.origin(), c.caFile);
        makeClient();
        EXPECT_TRUE(
                messageOf<EPixHttpException>([this] {
                    psp->Autenticar();
                }).startsWith(QStringLiteral("Falha na comunicação HTTP com %1").arg(mock.origin())));
        // No handler saw a request, because the connection failed before any was sent.
        EXPECT_TRUE(mock.requests().empty());
    }
}

TEST_F(HostilePspTest, plainHttpIsRefusedUnlessLoopbackIsAllowedForTests)
{
    PlainHttpRecorder recorder;
    // Without the switch, plain loopback is refused before anything is sent.
    usePsp(recorder.origin());
    makeClient();
    EXPECT_EQ(messageOf<EPixHttpException>([this] { psp->Autenticar(); }),
              QStringLiteral(
                      "Endereço recusado, o cliente Pix só se comunica por HTTPS: %1/api/jwt")
                      .arg(recorder.origin()));
    EXPECT_TRUE(recorder.requests().empty());

    // With the switch set, a new client reaches the loopback recorder and authenticates.
    qputenv("KORVA_PIX_ALLOW_PLAIN_HTTP_LOOPBACK", "1");
    makeClient();
    psp->Autenticar();
    EXPECT_TRUE(psp->Autenticado());
    EXPECT_EQ(recorder.requests().size(), 1u);

    // The switch covers loopback only; an http host that is not loopback is still refused.
    usePsp(QStringLiteral("http://psp.example.invalid"));
    makeClient();
    EXPECT_TRUE(messageOf<EPixHttpException>([this] {
                    psp->Autenticar();
                }).startsWith(QStringLiteral("Endereço recusado")));
}

} // namespace
