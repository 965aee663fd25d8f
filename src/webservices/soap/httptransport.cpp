/*
 * Sends SOAP requests over HTTP(S) through libcurl's easy interface. postSoap builds the
 * Content-Type and SOAPAction headers, hands them to post, and then filters the result by status.
 * post initialises libcurl once per process and creates one easy handle per call. It streams the
 * answer into a Download buffer through collect, and turns a size overrun or any curl failure into
 * a SoapError. The handle and header list are held by unique_ptrs, so they are released on every
 * exit, throws included.
 */
#include "webservices/soap/httptransport.h"

#include "webservices/soap/soaperror.h"

#include <curl/curl.h>

#include <memory>

namespace korva::webservices::soap {

namespace {

// Per-request sink that collect fills. body accumulates the answer and limit is
// HttpOptions::maxResponseBytes. tooLarge records that collect refused a chunk, so post can report
// a size error rather than curl's generic write error.
struct Download
{
    QByteArray body;
    qint64 limit;
    bool tooLarge = false;
};

size_t collect(char *data, size_t size, size_t count, void *userData)
{
    auto *download = static_cast<Download *>(userData);
    const size_t bytes = size * count;
    // The check runs before appending, so body never exceeds limit. With limit 1000, a body of 900
    // bytes and a 200-byte chunk, the chunk is refused and none of it is kept.
    if (download->body.size() + qint64(bytes) > download->limit) {
        download->tooLarge = true;
        return 0; // makes curl stop with a write error
    }
    download->body.append(data, qsizetype(bytes));
    return bytes;
}

void initialiseCurlOnce()
{
    // The function-local static runs curl_global_init once, under C++ thread-safe static
    // initialisation. A failure is remembered, so every later call throws as well instead of
    // retrying.
    static const bool initialised = [] {
        return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    }();
    if (!initialised)
        throw SoapError(QStringLiteral("The HTTP library could not be initialised"));
}

} // namespace

HttpTransport::HttpTransport(HttpOptions options)
    : m_options(std::move(options))
{}

HttpResponse HttpTransport::postSoap(const QString &url,
                                     const QByteArray &envelope,
                                     const QString &soapAction)
{
    // Double quotes are percent-encoded so the action cannot close the quoted SOAPAction value
    // early; urn:a"b becomes urn:a%22b.
    QByteArray action = soapAction.toUtf8();
    action.replace('"', "%22");
    HttpResponse response = post(url,
                                 envelope,
                                 {QByteArrayLiteral("Content-Type: text/xml; charset=utf-8"),
                                  QByteArrayLiteral("SOAPAction: \"") + action + '"'});
    // A 500 answer passes only when its body contains the text Fault, so the caller can read the
    // SOAP fault. Any other non-200 status throws, such as a 404, or a 500 without that text.
    if (response.status != 200 && !(response.status == 500 && response.body.contains("Fault")))
        throw SoapError(QStringLiteral("The service answered HTTP status %1").arg(response.status));
    return response;
}

HttpResponse HttpTransport::post(const QString &url,
                                 const QByteArray &body,
                                 const QList<QByteArray> &headers)
{
    initialiseCurlOnce();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        throw SoapError(QStringLiteral("The HTTP library could not start a request"));
    curl_slist *list = nullptr;
    // curl_slist_append copies each header string and returns the new list head, which must be
    // kept for the next append.
    for (const QByteArray &header : headers)
        list = curl_slist_append(list, header.constData());
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(list,
                                                                           &curl_slist_free_all);

    Download download{{}, m_options.maxResponseBytes};
    const QByteArray target = url.toUtf8();
    const QByteArray caBundle = m_options.caBundle.toLocal8Bit();
    CURL *handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, target.constData());
    // Only http and https URLs are accepted; any other scheme makes curl_easy_perform fail.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.constData());
    // The size is given explicitly, so curl sends exactly body.size() bytes and does not stop at a
    // zero byte.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &download);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, m_options.connectTimeoutMs);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, m_options.timeoutMs);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    // The peer certificate is verified, and the value 2 requires the host name to match it.
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps curl from using signals for its timeouts, which matters when requests run on several
    // threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // An empty caBundle leaves curl's default trust store in place.
    if (!caBundle.isEmpty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, caBundle.constData());

    const CURLcode code = curl_easy_perform(handle);
    // Checked before code, because a refused chunk also makes perform return a write error, and
    // the size message is the more precise one.
    if (download.tooLarge) {
        throw SoapError(QStringLiteral("The answer from %1 exceeds %2 bytes and was refused")
                                .arg(url)
                                .arg(m_options.maxResponseBytes));
    }
    if (code != CURLE_OK) {
        throw SoapError(QStringLiteral("HTTP request to %1 failed: %2")
                                .arg(url, QString::fromUtf8(curl_easy_strerror(code))));
    }
    HttpResponse response;
    // Read only after a successful transfer, into the long that HttpResponse provides, which is
    // the type libcurl writes for this info.
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(download.body);
    return response;
}

} // namespace korva::webservices::soap
