#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A throw-away certificate authority with a server certificate for 127.0.0.1 and
// a client certificate, made by the openssl command in a temporary folder; also
// two server certificates a client must refuse: one from the authority for
// another host name, and one for 127.0.0.1 that signs itself.
class TestPki
{
public:
    static const TestPki &instance();

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString caCertificate() const { return path(QStringLiteral("ca.crt")); }
    QString serverCertificate() const { return path(QStringLiteral("server.crt")); }
    QString serverKey() const { return path(QStringLiteral("server.key")); }
    QString clientCertificate() const { return path(QStringLiteral("client.crt")); }
    QString clientKey() const { return path(QStringLiteral("client.key")); }
    QString clientPfx() const { return path(QStringLiteral("client.pfx")); }
    QString otherHostCertificate() const { return path(QStringLiteral("otherhost.crt")); }
    QString otherHostKey() const { return path(QStringLiteral("otherhost.key")); }
    QString selfSignedCertificate() const { return path(QStringLiteral("selfsigned.crt")); }
    QString selfSignedKey() const { return path(QStringLiteral("selfsigned.key")); }
    static QString pfxPassword() { return QStringLiteral("pfx-pass-7731"); }

    QByteArray read(const QString &file) const;
    // Pieces of the client's key and certificate and the PFX password: none may
    // ever show in a log.
    QStringList secretMaterial() const;
    // Runs openssl with the arguments in the folder; the output, or a failure.
    QString openssl(const QStringList &arguments, bool *ok = nullptr) const;

private:
    TestPki();
    QTemporaryDir m_dir;
};
