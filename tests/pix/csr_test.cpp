/*
 * Checks the certificate signing request that the PSP client builds, by writing it to a temporary
 * file and having openssl verify and print it. The fixture attaches the PSP to a receiver host and
 * fills every property the request draws on. Each test then reads back the signature algorithm and
 * subject, tries the two ways of supplying the private key, or blanks one property at a time to
 * see which one the error names.
 */
#include "testpki.h"

#include "pix/pixexception.h"
#include "pix/tpixcdloc.h"
#include "pix/tpixcdpspitau.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace korva::pix;

namespace {

class CsrTest : public ::testing::Test
{
protected:
    // Sets the receiver name, city, state, application name, client id and key file. The
    // missing-property test calls it again to restore all of them after each blanked case.
    void SetUp() override
    {
        host.Recebedor.setNome(QStringLiteral("Comércio Exemplo"));
        host.Recebedor.setCidade(QStringLiteral("Curitiba"));
        host.Recebedor.setUF(QStringLiteral("PR"));
        host.DadosAutomacao.NomeAplicacao = QStringLiteral("Korva ERP");
        host.setPSP(&psp);
        psp.setClientID(QStringLiteral("client-id-42"));
        psp.setArquivoChavePrivada(TestPki::instance().clientKey());
    }

    // openssl's own reading of the request: verified signature and its text form.
    QString verified(const QString &csr, bool &ok)
    {
        // The request goes into the fixture's temporary directory because openssl reads it from a
        // file given with -in.
        const QString file = dir.filePath(QStringLiteral("request.csr"));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(csr.toUtf8());
        out.close();
        // -verify checks the request's own signature, and -nameopt RFC2253 prints the subject on
        // one comma-separated line, which the subject check below matches whole.
        return TestPki::instance()
                .openssl({"req", "-in", file, "-noout", "-verify", "-text", "-nameopt", "RFC2253"},
                         &ok);
    }

    QTemporaryDir dir;
    TPixCDLoc host;
    TPixCDPSPItau psp;
};

TEST_F(CsrTest, requestIsSignedWithSha512AndNamesTheClient)
{
    bool ok = false;
    const QString text = verified(psp.GerarCertificadoCSR(), ok);
    ASSERT_TRUE(ok) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("verify OK"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("sha512WithRSAEncryption"))) << text.toStdString();
    // Worked example: the receiver name "Comércio Exemplo" appears as O=Comercio Exemplo without
    // its accent, the application name fills OU, and the client id becomes CN.
    EXPECT_TRUE(text.contains(QStringLiteral(
            "Subject: C=BR,ST=PR,L=Curitiba,OU=Korva ERP,O=Comercio Exemplo,CN=client-id-42")))
            << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("emailAddress")));
}

TEST_F(CsrTest, keyMayComeAsContentOrFromTheCaller)
{
    // First the key file's content is handed over directly; then a second PSP with no key at all
    // must obtain it through the callback.
    const QByteArray key = TestPki::instance().read(TestPki::instance().clientKey());
    psp.setChavePrivada(key);
    bool ok = false;
    verified(psp.GerarCertificadoCSR(), ok);
    EXPECT_TRUE(ok);

    TPixCDPSPItau asking;
    // The second PSP is attached to the same host, so it uses the fixture's receiver and
    // application data.
    host.setPSP(&asking);
    asking.setClientID(QStringLiteral("client-id-42"));
    int asked = 0;
    // The callback must be asked for the private key exactly once, and it answers with the key
    // text read above.
    asking.QuandoNecessitarCredenciais = [&](ItauCredentialKind kind, QString &answer) {
        EXPECT_EQ(kind, ItauCredentialKind::PrivateKey);
        ++asked;
        answer = QString::fromLatin1(key);
    };
    verified(asking.GerarCertificadoCSR(), ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(asked, 1);
}

TEST_F(CsrTest, missingPropertiesAreNamedInOrder)
{
    // Each entry blanks one property and gives the name the error must carry. SetUp restores
    // everything after each case, so only one property is missing at a time.
    const std::pair<std::function<void()>, const char *> cases[] = {
            {[&] { psp.setClientID(QString()); }, "ClientID"},
            {[&] { host.Recebedor.setNome(QString()); }, "PixCD.Recebedor.Nome"},
            {[&] { host.Recebedor.setCidade(QString()); }, "PixCD.Recebedor.Cidade"},
            {[&] { host.Recebedor.setUF(QString()); }, "PixCD.Recebedor.UF"},
            {[&] { host.DadosAutomacao.NomeAplicacao.clear(); },
             "PixCD.DadosAutomacao.NomeAplicacao"},
    };
    for (const auto &[clear, name] : cases) {
        clear();
        try {
            psp.GerarCertificadoCSR();
            ADD_FAILURE() << name;
        } catch (const EPSPException &error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral("Propriedade %1 não atribuida").arg(QLatin1String(name)));
        }
        SetUp();
    }
    // A PSP never attached to a host fails with the same exception type.
    TPixCDPSPItau unlinked;
    EXPECT_THROW(unlinked.GerarCertificadoCSR(), EPSPException);
}

} // namespace
