/*
 * Builds a throw-away set of keys and certificates once per test run by running the openssl
 * command in a temporary folder. It then hands out their paths, their contents and the secret
 * pieces that tests must never find in a log. The constructor writes two extension files and makes
 * the authority, then signs each request with it, so the authority must come first. Every step
 * goes through openssl(), which runs inside the folder, so bare file names land there.
 */
#include "testpki.h"

#include <QFile>
#include <QProcess>
#include <stdexcept>

const TestPki &TestPki::instance()
{
    // A function-local static is built on the first call and shared by every later test. If the
    // constructor throws, the next call tries again.
    static const TestPki pki;
    return pki;
}

QByteArray TestPki::read(const QString &file) const
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + file.toStdString());
    return f.readAll();
}

QStringList TestPki::secretMaterial() const
{
    QStringList secrets{pfxPassword()};
    for (const QString &file : {clientKey(), clientCertificate()}) {
        const QList<QByteArray> lines = read(file).split('\n');
        secrets << QString::fromLatin1(lines.at(1)) << QString::fromLatin1(lines.at(2));
    }
    return secrets;
}

QString TestPki::openssl(const QStringList &arguments, bool *ok) const
{
    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    // Merging the channels puts openssl's error text into the returned output, so a failure
    // message carries the reason.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    // Waits up to 60 seconds. A timeout, a crash or a non-zero exit code all count as failure.
    const bool finished = process.waitForFinished(60000);
    const bool success = finished && process.exitStatus() == QProcess::NormalExit
                         && process.exitCode() == 0;
    if (ok)
        *ok = success;
    // The output is returned even when ok is false.
    return QString::fromLocal8Bit(process.readAll());
}

TestPki::TestPki()
{
    // Every step must succeed. The first failure throws with openssl's output, and the object is
    // never built.
    const auto run = [this](const QStringList &arguments) {
        bool ok = false;
        const QString output = openssl(arguments, &ok);
        if (!ok)
            throw std::runtime_error("openssl failed: " + output.toStdString());
    };
    const auto write = [this](const char *name, const QByteArray &content) {
        QFile file(path(QLatin1String(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            throw std::runtime_error(std::string("cannot write ") + name);
    };
    // The extension files are written first because the later signing steps read them with
    // -extfile.
    write("server.ext", "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    write("otherhost.ext", "subjectAltName=DNS:psp.example.invalid\n");

    const QString ecKey = QStringLiteral("ec");
    const QString curve = QStringLiteral("ec_paramgen_curve:prime256v1");
    // The authority is a self-signed P-256 key pair, valid for two days. -nodes leaves every key
    // unencrypted, so tests can load them without a passphrase.
    run({"req",
         "-x509",
         "-newkey",
         ecKey,
         "-pkeyopt",
         curve,
         "-nodes",
         "-keyout",
         "ca.key",
         "-out",
         "ca.crt",
         "-days",
         "2",
         "-subj",
         "/CN=Korva Test CA"});
    run({"req",
         "-newkey",
         ecKey,
         "-pkeyopt",
         curve,
         "-nodes",
         "-keyout",
         "server.key",
         "-out",
         "server.csr",
         "-subj",
         "/CN=127.0.0.1"});
    // -CAcreateserial makes a serial file beside the authority on the first signing, and the later
    // signings reuse it.
    run({"x509",
         "-req",
         "-in",
         "server.csr",
         "-CA",
         "ca.crt",
         "-CAkey",
         "ca.key",
         "-CAcreateserial",
         "-out",
         "server.crt",
         "-days",
         "2",
         "-extfile",
         "server.ext"});
    // The client key is RSA 2048, unlike the elliptic-curve keys elsewhere, and its certificate is
    // signed without an extension file.
    run({"req",
         "-newkey",
         "rsa:2048",
         "-nodes",
         "-keyout",
         "client.key",
         "-out",
         "client.csr",
         "-subj",
         "/CN=korva-pix-client"});
    run({"x509",
         "-req",
         "-in",
         "client.csr",
         "-CA",
         "ca.crt",
         "-CAkey",
         "ca.key",
         "-CAcreateserial",
         "-out",
         "client.crt",
         "-days",
         "2"});
    run({"req",
         "-newkey",
         ecKey,
         "-pkeyopt",
         curve,
         "-nodes",
         "-keyout",
         "otherhost.key",
         "-out",
         "otherhost.csr",
         "-subj",
         "/CN=psp.example.invalid"});
    run({"x509",
         "-req",
         "-in",
         "otherhost.csr",
         "-CA",
         "ca.crt",
         "-CAkey",
         "ca.key",
         "-CAcreateserial",
         "-out",
         "otherhost.crt",
         "-days",
         "2",
         "-extfile",
         "otherhost.ext"});
    // This one carries the right address but signs itself, so it fails only on trust.
    run({"req",
         "-x509",
         "-newkey",
         ecKey,
         "-pkeyopt",
         curve,
         "-nodes",
         "-keyout",
         "selfsigned.key",
         "-out",
         "selfsigned.crt",
         "-days",
         "2",
         "-subj",
         "/CN=127.0.0.1",
         "-addext",
         "subjectAltName=IP:127.0.0.1"});
    // Bundles the client certificate and key into a PFX protected by pfxPassword(). It needs
    // client.crt, so it has to run last.
    run({"pkcs12",
         "-export",
         "-in",
         "client.crt",
         "-inkey",
         "client.key",
         "-out",
         "client.pfx",
         "-passout",
         "pass:" + pfxPassword()});
}
