/*
 * Runs one HTTP exchange per send call over a fresh libcurl easy handle. send checks the URL,
 * takes both curl timeouts from what the caller's deadline has left, and fills the handle from the
 * client's fields: method and body, header lines, credentials, proxy, certificate and extra
 * authorities. Callbacks write body and headers straight into the HttpResponse being built;
 * transport failures throw EPixHttpException and set lastError, while every HTTP status is
 * returned for the caller to judge.
 */
#include "pix/httpclient.h"

#include "pix/pixaddress.h"
#include "pix/pixexception.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <memory>
#include <mutex>

namespace korva::pix {

namespace {

void initialiseCurl()
{
    static std::once_flag once;
    // curl_global_init runs once per process, whichever thread sends first.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Download
{
    QByteArray &body;
    bool tooLarge = false;
};

size_t collectBody(char *data, size_t size, size_t count, void *target)
{
    auto *download = static_cast<Download *>(target);
    const size_t bytes = size * count;
    // Example: with the limit of 16,777,216 bytes, a body at 16,777,116 bytes plus a 200-byte
    // chunk is refused, even though part of the chunk would fit.
    if (download->body.size() + static_cast<qint64>(bytes) > kMaxAnswerBytes) {
        download->tooLarge = true;
        return 0; // curl stops with a write error
    }
    download->body.append(data, static_cast<qsizetype>(bytes));
    return bytes;
}

// Called once curl has loaded the system's authorities into the context.
CURLcode addTrustedAuthorities(CURL *, void *sslContext, void *caFile)
{
    // Adds caFile to the same store, so a peer vouched for by either the system's authorities or
    // the file is accepted; a failed load aborts the handshake.
    X509_STORE *store = SSL_CTX_get_cert_store(static_cast<SSL_CTX *>(sslContext));
    const bool loaded = X509_STORE_load_file(store,
                                             static_cast<const QByteArray *>(caFile)->constData())
                        == 1;
    ERR_clear_error();
    return loaded ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

size_t collectHeader(char *data, size_t size, size_t count, void *target)
{
    auto *response = static_cast<HttpResponse *>(target);
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(size * count)).trimmed();
    if (line.startsWith("HTTP/")) {
        // A new status line (after 100 Continue, say) starts a new header block.
        response->headers.clear();
        const int first = line.indexOf(' ');
        const int second = first < 0 ? -1 : line.indexOf(' ', first + 1);
        // "HTTP/1.1 404 Not Found" gives "Not Found"; a status line without a reason phrase, such
        // as "HTTP/2 200", gives an empty text.
        response->resultText = second < 0 ? QString() : QString::fromLatin1(line.mid(second + 1));
    } else if (const int colon = line.indexOf(':'); colon > 0) {
        // Lines without a colon, or with one at the start, such as the blank line ending a block,
        // are skipped.
        response->headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return size * count;
}

void setBlob(CURL *curl, CURLoption option, const QByteArray &data)
{
    curl_blob blob{const_cast<char *>(data.constData()),
                   static_cast<size_t>(data.size()),
                   CURL_BLOB_COPY};
    curl_easy_setopt(curl, option, &blob);
}

struct CurlDeleter
{
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};

struct SlistDeleter
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

void configureCertificate(CURL *curl, const ClientCertificate &c)
{
    const QByteArray password = c.password.toUtf8();
    // A PFX, content before file name, takes precedence; the separate certificate and key are then
    // ignored.
    if (!c.pfx.isEmpty() || !c.pfxFile.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_SSLCERTTYPE, "P12");
        if (!c.pfx.isEmpty())
            setBlob(curl, CURLOPT_SSLCERT_BLOB, c.pfx);
        else
            curl_easy_setopt(curl, CURLOPT_SSLCERT, c.pfxFile.toLocal8Bit().constData());
        if (!password.isEmpty())
            curl_easy_setopt(curl, CURLOPT_KEYPASSWD, password.constData());
        return;
    }
    // Certificate and key are chosen independently: content is always DER, a file name always PEM.
    if (!c.certificate.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_SSLCERTTYPE, "DER");
        setBlob(curl, CURLOPT_SSLCERT_BLOB, c.certificate);
    } else if (!c.certificateFile.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_SSLCERTTYPE, "PEM");
        curl_easy_setopt(curl, CURLOPT_SSLCERT, c.certificateFile.toLocal8Bit().constData());
    }
    if (!c.privateKey.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_SSLKEYTYPE, "DER");
        setBlob(curl, CURLOPT_SSLKEY_BLOB, c.privateKey);
    } else if (!c.privateKeyFile.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_SSLKEYTYPE, "PEM");
        curl_easy_setopt(curl, CURLOPT_SSLKEY, c.privateKeyFile.toLocal8Bit().constData());
    }
    if (!password.isEmpty())
        curl_easy_setopt(curl, CURLOPT_KEYPASSWD, password.constData());
}

} // namespace

QByteArray HttpResponse::header(const QByteArray &name) const
{
    for (const auto &entry : headers) {
        // First match wins; a missing header and an empty one both give an empty array.
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return entry.second;
    }
    return {};
}

QStringList HttpResponse::headerLines() const
{
    QStringList lines;
    for (const auto &entry : headers)
        lines.append(QString::fromLatin1(entry.first + ": " + entry.second));
    return lines;
}

void HttpClient::clear()
{
    // Only per-request state is reset; proxy, time-out, authorities, loopback permission and
    // lastError stay.
    headers.clear();
    body.clear();
    mimeType.clear();
    user.clear();
    password.clear();
    certificate.clear();
}

long HttpClient::effectiveTimeOutMs() const
{
    // Zero would mean no limit to libcurl: a stalled peer would hold the caller forever.
    return timeOutMs > 0 ? timeOutMs : kDefaultTimeOutMs;
}

QDeadlineTimer HttpClient::callDeadline() const
{
    return QDeadlineTimer(effectiveTimeOutMs());
}

EPixHttpException HttpClient::timedOut(const QString &url) const
{
    return EPixHttpException(QStringLiteral("Tempo esgotado (%1 ms) na comunicação com %2")
                                     .arg(effectiveTimeOutMs())
                                     .arg(url));
}

HttpResponse HttpClient::send(const QString &method,
                              const QString &url,
                              const QDeadlineTimer &deadline)
{
    lastError.clear();
    // Runs before any handle exists, so a refused address never opens a connection.
    address::requireAllowed(url, allowPlainLoopback);
    const qint64 remainingMs = deadline.remainingTime();
    // A deadline used up by earlier exchanges of the same call throws before curl starts.
    if (remainingMs <= 0)
        throw timedOut(url);
    initialiseCurl();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        throw EPixHttpException(QStringLiteral("Falha ao iniciar o cliente HTTP"));
    CURL *h = curl.get();

    HttpResponse response;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray urlBytes = url.toUtf8();
    const QByteArray methodBytes = method.toUpper().toLatin1();
    curl_easy_setopt(h, CURLOPT_URL, urlBytes.constData());
    // Whatever the address check allowed, curl itself speaks only https unless plain loopback is
    // allowed.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, allowPlainLoopback ? "http,https" : "https");
    // Keeps libcurl from using signals for its timeouts, which matters when sends run on several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // Declared outside the if because curl keeps only its address and reads it during
    // curl_easy_perform.
    const QByteArray caFileBytes = caFile.toLocal8Bit();
    if (!caFile.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &caFileBytes);
        // The context callback works only with an OpenSSL TLS backend; elsewhere the option is
        // refused and the call throws instead of connecting without the extra authorities.
        if (curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, addTrustedAuthorities) != CURLE_OK) {
            throw EPixHttpException(QStringLiteral(
                    "O cliente HTTP não aceita autoridades certificadoras adicionais"));
        }
    }

    if (methodBytes == "GET") {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else if (methodBytes == "HEAD") {
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, methodBytes.constData());
        // The size goes in first so bodies holding NUL bytes are sent whole; curl reads body in
        // place during perform.
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.constData());
    }

    std::unique_ptr<curl_slist, SlistDeleter> headerList;
    auto appendHeader = [&headerList](const QByteArray &line) {
        headerList.reset(curl_slist_append(headerList.release(), line.constData()));
    };
    for (const QString &line : headers)
        appendHeader(line.toUtf8());
    if (!mimeType.isEmpty())
        appendHeader("Content-Type: " + mimeType.toUtf8());
    // An empty Expect header stops libcurl from adding Expect: 100-continue and waiting on the
    // server before sending a body.
    appendHeader("Expect:");
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headerList.get());

    const QByteArray userBytes = user.toUtf8();
    const QByteArray passwordBytes = password.toUtf8();
    if (!user.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, userBytes.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, passwordBytes.constData());
    }

    // An empty proxy also keeps the environment's proxy variables out.
    const QByteArray proxy = proxyHost.toUtf8();
    curl_easy_setopt(h, CURLOPT_PROXY, proxy.constData());
    const QByteArray proxyUserBytes = proxyUser.toUtf8();
    const QByteArray proxyPassBytes = proxyPass.toUtf8();
    if (!proxyHost.isEmpty()) {
        if (!proxyPort.isEmpty())
            curl_easy_setopt(h, CURLOPT_PROXYPORT, proxyPort.toLong());
        if (!proxyUser.isEmpty()) {
            curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, proxyUserBytes.constData());
            curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, proxyPassBytes.constData());
        }
    }
    // Both limits get what remains of the deadline, so the exchanges of one call share a budget:
    // with 90,000 ms given and 30,000 used by a first exchange, the next gets 60,000.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(remainingMs));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(remainingMs));
    configureCertificate(h, certificate);

    Download download{response.body};
    // Makes curl refuse an answer whose announced length is over the limit; collectBody covers
    // answers that announce none.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxAnswerBytes));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &download);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, collectHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &response);

    const CURLcode code = curl_easy_perform(h);
    if (code != CURLE_OK) {
        lastError = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
        // Both size refusals give one message; the write error collectBody caused is recognised
        // through tooLarge.
        if (download.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            throw EPixHttpException(
                    QStringLiteral("A resposta de %1 excede %2 bytes e foi recusada")
                            .arg(url)
                            .arg(kMaxAnswerBytes));
        }
        if (code == CURLE_OPERATION_TIMEDOUT)
            throw timedOut(url);
        throw EPixHttpException(
                QStringLiteral("Falha na comunicação HTTP com %1: %2").arg(url, lastError));
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    response.resultCode = static_cast<int>(status);
    return response;
}

} // namespace korva::pix
