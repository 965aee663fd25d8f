/*
 * Implements the hostile-PSP fixture and its helpers: a handler with a fixed answer, a boleto
 * title aimed at the mock PSP, and steps that point the client settings at each mock started.
 * SetUp sends the client's log to a temporary file at level 4. TearDown destroys the client,
 * retires the mocks and clears the environment. It then checks that the log is small, not empty,
 * and holds none of the secrets gathered during the test.
 */
#include "hostilepsptest.h"

#include "hostileservers.h"
#include "pixtestsupport.h"
#include "testpki.h"

#include <httplib.h>

#include <QFile>

using namespace korva::pix;

namespace hostile {

Handler answer(int status, const std::string &body, const std::string &contentType)
{
    // Status, body and content type are captured by value, so the handler keeps working after the
    // caller's strings are gone.
    return [=](const httplib::Request &, httplib::Response &response) {
        response.status = status;
        response.set_content(body, contentType);
    };
}

TBoletoTitulo pixTitle()
{
    TBoletoTitulo titulo;
    TEmissaoQrCode &e = titulo.EmissaoQrCode;
    e.Gerar = 1;
    e.ChavePIX = kPixKey;
    e.RecebedorNome = QStringLiteral("Loja Exemplo");
    e.RecebedorCidade = QStringLiteral("Curitiba");
    e.CodigoBanco = 341;
    e.ClientID = QString::fromStdString(MockPsp::clientId());
    e.ClientSecret = QString::fromStdString(MockPsp::clientSecret());
    e.ValorOriginal = 10;
    e.Vencimento = QDate(2027, 1, 20);
    return titulo;
}

void HostilePspTest::SetUp()
{
    qputenv("KORVA_PIX_LOG_FILE", logFile().toUtf8());
    qputenv("KORVA_PIX_LOG_LEVEL", "4");
}

void HostilePspTest::TearDown()
{
    // The client goes first and the mocks are retired next, which adds the secrets they issued to
    // the list before the log is read.
    psp.reset();
    host.reset();
    retirePsps();
    for (const char *name :
         {"KORVA_PIX_LOG_FILE", "KORVA_PIX_LOG_LEVEL", "KORVA_PIX_ALLOW_PLAIN_HTTP_LOOPBACK"}) {
        qunsetenv(name);
    }
    EXPECT_LT(QFile(logFile()).size(), 1024 * 1024) << "the log stays bounded";
    const QString log = logText();
    ASSERT_FALSE(log.isEmpty()) << "every call is logged";
    // Every secret the test could have leaked is gathered here: mock-issued secrets, key material,
    // the client secret, the recorder's token and the temporary token.
    const QStringList secrets = QStringList(m_issuedSecrets)
                                << TestPki::instance().secretMaterial()
                                << QString::fromStdString(MockPsp::clientSecret())
                                << PlainHttpRecorder::token() << kTemporaryToken;
    pixtest::expectNoSecret(log, secrets);
}

QString HostilePspTest::logText() const
{
    QFile log(logFile());
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

void HostilePspTest::usePsp(const QString &origin)
{
    pixtest::usePsp(origin, TestPki::instance().caCertificate());
}

MockPsp &HostilePspTest::startPsp(const Routes &routes, MockPspOptions options)
{
    options.routesFirst = routes;
    // Mocks sit behind unique_ptr, so the reference returned stays valid as the vector grows.
    m_psps.push_back(std::make_unique<MockPsp>(TestPki::instance(), options));
    usePsp(m_psps.back()->origin());
    return *m_psps.back();
}

void HostilePspTest::retirePsps()
{
    // Issued secrets are copied out before clear() destroys the mocks that hold them.
    for (const auto &mock : m_psps)
        m_issuedSecrets << mock->issuedSecrets();
    m_psps.clear();
}

void HostilePspTest::makeClient(TPixCDAmbienteLoc ambiente)
{
    // The previous PSP is released before the host it was attached to is replaced.
    psp.reset();
    host = std::make_unique<TPixCDLoc>();
    psp = std::make_unique<TPixCDPSPItau>();
    pixtest::setUpClient(*host, *psp);
    host->Ambiente = ambiente;
    psp->setArquivoChavePrivada(TestPki::instance().clientKey());
    // Only production loads the client certificate file.
    if (ambiente == TPixCDAmbienteLoc::ambProducao)
        psp->setArquivoCertificado(TestPki::instance().clientCertificate());
}

} // namespace hostile
