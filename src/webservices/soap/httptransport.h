#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace korva::webservices::soap {

struct HttpOptions
{
    long connectTimeoutMs = 10000;
    long timeoutMs = 60000;
    qint64 maxResponseBytes = 16 * 1024 * 1024;
    QString caBundle; // empty: the system's trust store
};

struct HttpResponse
{
    long status = 0;
    QByteArray body;
};

// SOAP over HTTP(S) on libcurl. TLS peers are always verified.
class HttpTransport
{
public:
    explicit HttpTransport(HttpOptions options = {});

    // Posts a SOAP 1.1 request. A 200 answer or a 500 answer carrying a fault is
    // returned; any other outcome throws SoapError.
    HttpResponse postSoap(const QString &url, const QByteArray &envelope, const QString &soapAction);
    HttpResponse post(const QString &url, const QByteArray &body, const QList<QByteArray> &headers);

private:
    HttpOptions m_options;
};

} // namespace korva::webservices::soap
