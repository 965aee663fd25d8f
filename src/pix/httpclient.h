#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace korva::pix {

class EPixHttpException;

// A call that gets no answer ends after this long unless a time-out is given.
constexpr int kDefaultTimeOutMs = 90000;
// Answers, and what they decompress to, are refused beyond this size.
constexpr qint64 kMaxAnswerBytes = 16 * 1024 * 1024;

// Client certificate material for one request; a file name or the content.
struct ClientCertificate
{
    QString pfxFile;
    QByteArray pfx;
    QString certificateFile;
    QByteArray certificate; // DER
    QString privateKeyFile;
    QByteArray privateKey; // DER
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

// One HTTPS exchange at a time over libcurl, TLS peers always verified, every
// call bounded in time and in the size of its answer. Redirects are not
// followed here: the PSP pipeline decides on them.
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
    int timeOutMs = kDefaultTimeOutMs; // a whole call, redirects included; zero or less: the default
    QString caFile;                    // authorities trusted besides the system's
    bool allowPlainLoopback = false;   // plain http to loopback test servers

    // The last transport error, empty after a completed exchange.
    QString lastError;

    // When a call that starts now must have ended: timeOutMs from now.
    QDeadlineTimer callDeadline() const;

    // Throws EPixHttpException for a refused address, an exchange that gets no
    // complete answer before the deadline (or starts after it), or an answer
    // over kMaxAnswerBytes. Several exchanges of one call (its redirects)
    // share the call's deadline.
    HttpResponse send(const QString &method, const QString &url, const QDeadlineTimer &deadline);

    // Headers, body, content type, user and password, certificate.
    void clear();

private:
    long effectiveTimeOutMs() const;
    EPixHttpException timedOut(const QString &url) const;
};

} // namespace korva::pix
