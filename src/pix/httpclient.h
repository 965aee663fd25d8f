#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace korva::pix {

// Client certificate material for one request; a file name or the content.
struct ClientCertificate
{
    QString pfxFile;
    QByteArray pfx;
    QString certificateFile;
    QByteArray certificate; // DER
    QString privateKeyFile;
    QByteArray privateKey;  // DER
    QString password;

    void clear() { *this = ClientCertificate(); }
};

struct HttpResponse
{
    int resultCode = 0;
    QString resultText;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const;
    QStringList headerLines() const;
};

// One HTTPS exchange at a time over libcurl, TLS peers always verified.
// Redirects are not followed here: the PSP pipeline decides on them.
class HttpClient
{
public:
    QStringList headers; // "Name: value" or "Name:value"
    QByteArray body;
    QString mimeType;
    QString user;
    QString password;
    ClientCertificate certificate;

    QString proxyHost;
    QString proxyPort;
    QString proxyUser;
    QString proxyPass;
    int timeOutMs = 0; // 0 keeps libcurl's own time-outs
    QString caFile;

    // The last transport error, empty after a completed exchange.
    QString lastError;

    // Throws EPixHttpException when no answer arrives.
    HttpResponse send(const QString &method, const QString &url);

    // Headers, body, content type, user and password, certificate.
    void clear();
};

} // namespace korva::pix
