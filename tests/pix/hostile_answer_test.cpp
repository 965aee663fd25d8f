/*
 * Runs the PSP client against mock servers whose answers misbehave and checks how each call ends.
 * Stalled or dripping servers stop at the configured or default time-out, and a redirect chain is
 * bounded by one time-out for the whole call. Oversized or inflating bodies are refused at
 * kMaxAnswerBytes without being read through. Unreadable or error answers leave their status,
 * title and detail in Problema. The helpers timed and messageOf capture the message each call
 * raises, and the fixture's teardown then checks the log.
 */
#include "hostilepsptest.h"
#include "gzipofzeros.h"
#include "hostileservers.h"

#include "pix/httpclient.h"
#include "pix/pixexception.h"
#include "pix/tpixendpointloc.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <atomic>
#include <thread>

// What comes back: answers that never end, never stop growing, cannot be read or refuse.

using namespace hostile;
using namespace korva::pix;

namespace {

// What one call ended with: the message of the EPixHttpException it raised, which stays empty if
// none was raised, and the time it took.
struct TimedOutcome
{
    QString message;
    qint64 elapsedMs = 0;
};

// Times the call from start to end, including a caught EPixHttpException. Any other exception type
// propagates, and then no outcome is returned.
TimedOutcome timed(const std::function<void()> &call)
{
    TimedOutcome outcome;
    QElapsedTimer timer;
    timer.start();
    try {
        call();
    } catch (const EPixHttpException &error) {
        outcome.message = error.message();
    }
    outcome.elapsedMs = timer.elapsed();
    return outcome;
}
TEST_F(HostilePspTest, stalledServerWithoutATimeOutEndsAtTheDefault)
{
    // Both the boleto call and the direct client call point at the stalled listener's origin.
    StalledListener stalled;
    usePsp(stalled.origin());
    // The boleto records leave TimeOut at 0; a negative one is no limit either.
    TimedOutcome fromBoleto;
    // The boleto route runs on its own thread so its wait overlaps the direct call's wait, keeping
    // the test near one default time-out instead of two. fromBoleto is read only after the join.
    std::thread boleto([&fromBoleto] {
        TBoletoTitulo titulo = pixTitle();
        fromBoleto = timed([&titulo] { titulo.GerarLocationPix(); });
    });
    makeClient();
    host->TimeOut = -5;
    const TimedOutcome negative = timed([this] { psp->Autenticar(); });
    boleto.join();

    for (const TimedOutcome &outcome : {fromBoleto, negative}) {
        EXPECT_TRUE(outcome.message.startsWith(
                QStringLiteral("Tempo esgotado (%1 ms)").arg(kDefaultTimeOutMs)))
                << outcome.message.toStdString();
        // The lower bound, one second below the default, shows that each call really waited for
        // about the default instead of failing early.
        EXPECT_GE(outcome.elapsedMs, kDefaultTimeOutMs - 1000);
    }
}

TEST_F(HostilePspTest, callsEndAtTheirTimeOutWhetherTheServerIsSilentOrDrips)
{
    StalledListener stalled;
    // The two servers are tried in turn: the stalled listener, and a mock that keeps writing
    // blanks. Both must end at the same 1500 ms, so a timer that only counts idle time would not
    // stop the second.
    const std::function<void()> servers[] = {
            [&stalled] { usePsp(stalled.origin()); },
            [this] {
                startPsp([](httplib::SSLServer &server, MockPsp &) {
                    server.Post("/api/jwt", [](const httplib::Request &, httplib::Response &response) {
                        // One blank every 200 ms: never idle, never done within the time-out.
                        response.set_chunked_content_provider("application/json",
                                                              [](size_t offset,
                                                                 httplib::DataSink &sink) {
                                                                  std::this_thread::sleep_for(
                                                                          std::chrono::milliseconds(
                                                                                  200));
                                                                  // offset counts the blanks already sent, so the body
                                                                  // would end after 100 of them, about 20 s at 200 ms
                                                                  // each and far past the time-out.
                                                                  if (offset >= 100) {
                                                                      sink.done();
                                                                      return true;
                                                                  }
                                                                  return sink.write(" ", 1);
                                                              });
                    });
                });
            },
    };
    int index = 0;
    for (const auto &startServer : servers) {
        SCOPED_TRACE(index++);
        // Each case starts its own server and a fresh client; startPsp also points the settings at
        // the new mock.
        startServer();
        makeClient();
        host->TimeOut = 1500;
        EXPECT_TRUE(messageOf<EPixHttpException>([this] {
                        psp->Autenticar();
                    }).startsWith(QStringLiteral("Tempo esgotado (1500 ms)")));
    }
}

TEST_F(HostilePspTest, aChainOfSlowRedirectsEndsAtTheTimeOutOfTheWholeCall)
{
    // Every hop answers well within the time-out; the eleven of them together do not.
    const int hopMs = 400;
    const int timeOutMs = 1000;
    // Every POST to /loc sleeps hopMs, then redirects with 307 to the relative "loc", which
    // resolves back to the same path, so the chain never ends on its own.
    MockPsp &mock = startPsp([hopMs](httplib::SSLServer &server, MockPsp &) {
        server.Post(kSandboxApi + "/loc",
                    [hopMs](const httplib::Request &, httplib::Response &response) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(hopMs));
                        response.status = 307;
                        response.set_header("Location", "loc");
                    });
    });
    makeClient();
    host->TimeOut = timeOutMs;
    EXPECT_TRUE(messageOf<EPixHttpException>([this] {
                    psp->epLoc().CriarLocation(QStringLiteral("tx"));
                }).startsWith(QStringLiteral("Tempo esgotado (%1 ms)").arg(timeOutMs)));
    // A hop cannot be served in less than hopMs, so the budget holds this many at most;
    // a time-out per hop would have let all twelve through.
    const size_t served = mock.requestsContaining("/loc").size();
    EXPECT_GE(served, 1u);
    // Worked example: with 400 ms hops and a 1000 ms budget, at most 1000 / 400 + 1 = 3 requests
    // can reach the server.
    EXPECT_LE(served, size_t(timeOutMs / hopMs + 1));
}

TEST_F(HostilePspTest, oversizedAnswersAreRefusedAtTheCap)
{
    // Decimal megabytes. 200 MB is far over the cap, and half of it bounds how much the server may
    // have written before the client gave up.
    const size_t twoHundredMegabytes = 200u * 1000 * 1000;
    // The compressed form is small enough to send whole; only inflating it would cross the cap.
    const std::string bomb = gzipOfZeros(400u * 1000 * 1000);
    struct Case
    {
        const char *name;
        std::function<void(httplib::Response &, std::atomic<size_t> &sent)> answer;
    };
    // Three routes to the cap: a compressed body that inflates past it, a declared length past it,
    // and a chunked body that only keeps growing.
    const Case cases[] = {
            {"gzip inflating to 400 MB",
             [&bomb](httplib::Response &response, std::atomic<size_t> &) {
                 response.set_header("Content-Encoding", "gzip");
                 response.set_content(bomb, "application/octet-stream");
             }},
            {"200 MB with its length",
             [=](httplib::Response &response, std::atomic<size_t> &sent) {
                 response.set_content_provider(twoHundredMegabytes,
                                               "application/octet-stream",
                                               [&sent](size_t,
                                                       size_t length,
                                                       httplib::DataSink &sink) {
                                                   // Each pull writes at most 64 KiB and adds it to
                                                   // sent, which is the amount checked once the server
                                                   // has stopped.
                                                   const std::string chunk(std::min<size_t>(length,
                                                                                            1 << 16),
                                                                           'x');
                                                   sent += chunk.size();
                                                   return sink.write(chunk.data(), chunk.size());
                                               });
             }},
            {"200 MB in chunks",
             [=](httplib::Response &response, std::atomic<size_t> &sent) {
                 response.set_chunked_content_provider(
                         "application/octet-stream",
                         [&sent, twoHundredMegabytes](size_t offset, httplib::DataSink &sink) {
                             // The body ends only after 200 MB, so a client that read to the end
                             // would push sent past the check.
                             if (offset >= twoHundredMegabytes) {
                                 sink.done();
                                 return true;
                             }
                             const std::string chunk(1 << 16, 'x');
                             sent += chunk.size();
                             return sink.write(chunk.data(), chunk.size());
                         });
             }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // sent starts at zero for each case and is shared by reference with the handler on the
        // server's thread, hence atomic.
        std::atomic<size_t> sent{0};
        startPsp([&](httplib::SSLServer &server, MockPsp &) {
            server.Get(kSandboxApi + R"(/loc/(\d+))",
                       [&](const httplib::Request &, httplib::Response &response) {
                           c.answer(response, sent);
                       });
        });
        makeClient();
        const QString message = messageOf<EPixHttpException>(
                [this] { psp->epLoc().ConsultarLocation(QStringLiteral("7")); });
        EXPECT_TRUE(message.contains(
                QStringLiteral("excede %1 bytes e foi recusada").arg(kMaxAnswerBytes)))
                << message.toStdString();
        // Retiring the PSPs first makes sent final before it is read.
        retirePsps();
        // Under 100 MB shows the client dropped the connection instead of draining the body. The
        // gzip case never adds to sent, so it always passes this check.
        EXPECT_LT(sent.load(), twoHundredMegabytes / 2) << "the client stopped reading";
    }
}

TEST_F(HostilePspTest, unreadableSuccessIsAFailure)
{
    // Both routes succeed by status, but neither body is a JSON object: the create gets an HTML
    // page and the query gets a cut-off object.
    startPsp([](httplib::SSLServer &server, MockPsp &) {
        server.Post(kSandboxApi + "/loc",
                    answer(201, "<html>Manutenção programada</html>", "text/html"));
        server.Get(kSandboxApi + R"(/loc/(\d+))", answer(200, R"({"id": 7, "location": )"));
    });
    makeClient();
    TPixEndPointLoc &loc = psp->epLoc();
    // An unreadable success becomes a false return with a client-built problem that keeps the real
    // status 201, not an exception.
    EXPECT_FALSE(loc.CriarLocation(QStringLiteral("tx")));
    EXPECT_EQ(loc.Problema().status, 201);
    EXPECT_EQ(loc.Problema().title, QStringLiteral("Resposta inválida do PSP"));
    EXPECT_EQ(loc.Problema().detail, QStringLiteral("A resposta do PSP não é um objeto JSON"));
    // Nothing from the bad answers is kept: the copy-and-paste text is empty and the query leaves
    // the location id at 0.
    EXPECT_TRUE(loc.CopiaECola().isEmpty());
    EXPECT_FALSE(loc.ConsultarLocation(QStringLiteral("7")));
    EXPECT_EQ(loc.Problema().status, 200);
    EXPECT_EQ(loc.LocCompleta().id, 0);
}

TEST_F(HostilePspTest, failedCreationsKeepThePspReason)
{
    // Location creation gets HTML, the immediate charge gets a 400 problem and the due-date charge
    // gets a 403 problem: one failure for each boleto routine.
    startPsp([](httplib::SSLServer &server, MockPsp &) {
        server.Post(kSandboxApi + "/loc",
                    answer(201, "<html>Manutenção programada</html>", "text/html"));
        server.Put(
                kSandboxApi + R"(/cob/(\w+))",
                answer(400,
                       R"({"title":"Cobrança inválida","status":400,"detail":"valor.original inválido"})"));
        server.Put(
                kSandboxApi + R"(/cobv/(\w+))",
                answer(403,
                       R"({"title":"Acesso Negado","status":403,"detail":"escopo cobv.write ausente"})"));
    });
    struct Case
    {
        const char *routine;
        // A member-function pointer of the title fits this std::function; each routine returns a
        // reference to a TQrCodePIX.
        std::function<TQrCodePIX &(TBoletoTitulo &)> generate;
        int status;
        QString title;
        QString detail;
    };
    const Case cases[] = {
            {"CriarLocalizacao",
             &TBoletoTitulo::GerarLocationPix,
             201,
             QStringLiteral("Resposta inválida do PSP"),
             QStringLiteral("A resposta do PSP não é um objeto JSON")},
            {"CriarCobrancaImediata",
             &TBoletoTitulo::GerarCobrancaImediataPix,
             400,
             QStringLiteral("Cobrança inválida"),
             QStringLiteral("valor.original inválido")},
            {"CriarCobrancaVencimento",
             &TBoletoTitulo::GerarCobrancaPix,
             403,
             QStringLiteral("Acesso Negado"),
             QStringLiteral("escopo cobv.write ausente")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.routine);
        TBoletoTitulo titulo = pixTitle();
        // A fresh title per case makes sure that Problema holds only this routine's failure.
        const TQrCodePIX &result = c.generate(titulo);
        EXPECT_TRUE(result.QrCode.isEmpty());
        EXPECT_TRUE(result.IdTX.isEmpty());
        EXPECT_EQ(titulo.Problema.status, c.status);
        EXPECT_EQ(titulo.Problema.title, c.title);
        EXPECT_EQ(titulo.Problema.detail, c.detail);
        // The log must name the failing routine, and the fixture's teardown then checks the same
        // log for secrets.
        EXPECT_TRUE(
                logText().contains(QStringLiteral("Falha em %1( ").arg(QLatin1String(c.routine))));
    }
}
} // namespace
