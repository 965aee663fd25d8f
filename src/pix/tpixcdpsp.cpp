/*
 * Runs every request a Pix PSP makes and keeps its bearer token current. Endpoints call
 * PrepararHTTP, which checks the host, authenticates if needed and resets the HTTP client. They
 * then call AcessarEndPoint, which adds the Authorization header, builds the URL from the
 * environment address, path and query parameters, and passes control to TransmitirHttp.
 * TransmitirHttp copies proxy, time-out and CA settings from the host, logs masked headers and
 * body, follows redirects within one deadline and decompresses the reply. Error replies become
 * TProblema documents. User handlers may rewrite the request and the response at both layers.
 */
#include "pix/tpixcdpsp.h"

#include "pix/contentdecoding.h"
#include "pix/logmask.h"
#include "pix/pixaddress.h"
#include "pix/pixschemas.h"
#include "pix/tpixcdloc.h"
#include "pix/tpixendpointcobranca.h"
#include "pix/tpixendpointloc.h"

#include <QUrl>

namespace korva::pix {

namespace {

// Counts hops after the first send: at most 11 redirects are followed, and a twelfth redirect
// reply is returned to the caller as it is.
const int kMaxRedirects = 11;
// A token is renewed this long before it expires, so that it cannot run out in flight.
const int kTokenRenewalMarginSecs = 60;

// Only these four codes are followed; any other status, including other 3xx codes, ends the
// redirect loop.
bool isRedirect(int resultCode)
{
    return resultCode == 301 || resultCode == 302 || resultCode == 303 || resultCode == 307;
}

// Compares only the header name before the first colon, ignoring case, so "authorization:Bearer x"
// and "X-Sandbox-Token: y" both match.
bool isCredentialHeader(const QString &line)
{
    const QString name = line.section(QLatin1Char(':'), 0, 0).trimmed();
    return name.compare(QLatin1String("Authorization"), Qt::CaseInsensitive) == 0
           || name.compare(QLatin1String("x-sandbox-token"), Qt::CaseInsensitive) == 0;
}

} // namespace

TPixCDPSP::TPixCDPSP()
    : Scopes({TPixScope::scCobWrite,
              TPixScope::scCobRead,
              TPixScope::scPixWrite,
              TPixScope::scPixRead})
    , m_epLoc(std::make_unique<TPixEndPointLoc>(*this))
    , m_epCob(std::make_unique<TPixEndPointCobranca>(*this, QStringLiteral("/cob")))
    , m_epCobV(std::make_unique<TPixEndPointCobranca>(*this, QStringLiteral("/cobv")))
{}

// Clears the host's back-pointer so the host is not left holding a PSP that no longer exists.
TPixCDPSP::~TPixCDPSP()
{
    if (m_pixCD)
        m_pixCD->m_psp = nullptr;
}

// Both directions go through the host's setPSP. A null host asks the current host to drop this
// PSP; when both are already null, the early return covers it.
void TPixCDPSP::setPixCD(TPixCDLoc *host)
{
    if (host == m_pixCD)
        return;
    if (host)
        host->setPSP(this);
    else
        m_pixCD->setPSP(nullptr);
}

// Trims the key first. An empty key clears it to tchNenhuma. A non-empty key whose type cannot be
// detected raises before assignment, so the old key and type stay in place on failure.
void TPixCDPSP::setChavePIX(const QString &value)
{
    const QString key = value.trimmed();
    const TPixTipoChave type = key.isEmpty() ? TPixTipoChave::tchNenhuma : detectKeyType(key);
    if (!key.isEmpty() && type == TPixTipoChave::tchNenhuma)
        raise<EPSPException>(QStringLiteral("Chave Inválida: %1").arg(key));
    m_chavePIX = key;
    m_tipoChave = type;
}

// Gives the scope names a token request can send; a value outside the enum yields an empty string.
QString TPixCDPSP::EscopoParaTexto(TPixScope scope) const
{
    switch (scope) {
    case TPixScope::scCobWrite:
        return QStringLiteral("cob.write");
    case TPixScope::scCobRead:
        return QStringLiteral("cob.read");
    case TPixScope::scCobVWrite:
        return QStringLiteral("cobv.write");
    case TPixScope::scCobVRead:
        return QStringLiteral("cobv.read");
    case TPixScope::scLoteCobVWrite:
        return QStringLiteral("lotecobv.write");
    case TPixScope::scLoteCobVRead:
        return QStringLiteral("lotecobv.read");
    case TPixScope::scPixWrite:
        return QStringLiteral("pix.write");
    case TPixScope::scPixRead:
        return QStringLiteral("pix.read");
    case TPixScope::scWebhookWrite:
        return QStringLiteral("webhook.write");
    case TPixScope::scWebhookRead:
        return QStringLiteral("webhook.read");
    case TPixScope::scPayloadLocationWrite:
        return QStringLiteral("payloadlocation.write");
    case TPixScope::scPayloadLocationRead:
        return QStringLiteral("payloadlocation.read");
    }
    return {};
}

// The host scrubs these from every log line. After Clear they are empty strings.
QStringList TPixCDPSP::secretValues() const
{
    return {m_token, m_refreshToken};
}

// With no host linked, log lines and errors are dropped without notice.
void TPixCDPSP::RegistrarLog(const QString &line, int level)
{
    if (m_pixCD)
        m_pixCD->RegistrarLog(line, level);
}

void TPixCDPSP::logError(const EPixException &error)
{
    if (m_pixCD)
        m_pixCD->logError(error);
}

// Most pipeline steps call this first, so a PSP with no host fails with EPSPException before any
// network work.
TPixCDLoc &TPixCDPSP::requireHost()
{
    if (!m_pixCD)
        raise<EPSPException>(QStringLiteral("Componente PSP não atribuido"));
    return *m_pixCD;
}

// Default for a PSP with no addresses of its own: raises an error naming the method and
// className(). Subclasses override it to supply the base URL for each environment.
QString TPixCDPSP::ObterURLAmbiente(TPixCDAmbienteLoc)
{
    raise<EPSPException>(QStringLiteral("Método %1 não implementado na Classe %2")
                                 .arg(QStringLiteral("ObterURLAmbiente"), className()));
}

// Runs on every TransmitirHttp, so a change to the host's proxy, time-out or CA settings takes
// effect on the next request.
void TPixCDPSP::ConfigurarHTTP()
{
    RegistrarLog(QStringLiteral("ConfigurarHTTP"), 3);
    ConfigurarProxy();
    ConfigurarTimeOut();
    const PixSettings &settings = requireHost().Settings;
    m_http.caFile = settings.caFile;
    m_http.allowPlainLoopback = settings.allowPlainHttpLoopback;
}

void TPixCDPSP::ConfigurarProxy()
{
    RegistrarLog(QStringLiteral("ConfigurarProxy"), 4);
    const THttpProxy &proxy = requireHost().Proxy;
    m_http.proxyHost = proxy.Host;
    m_http.proxyPort = proxy.Port;
    m_http.proxyUser = proxy.User;
    m_http.proxyPass = proxy.Pass;
}

void TPixCDPSP::ConfigurarTimeOut()
{
    RegistrarLog(QStringLiteral("ConfigurarTimeOut"), 4);
    m_http.timeOutMs = requireHost().TimeOut;
}

void TPixCDPSP::ConfigurarHeaders(const QString &method, const QString &url)
{
    // LimparHTTP empties the header list before each request, so this append does not pile up
    // across calls.
    RegistrarLog(QStringLiteral("ConfigurarHeaders( %1, %2 )").arg(method, url), 3);
    // Only what the client can undo is offered.
    m_http.headers.append(QStringLiteral("Accept-Encoding: gzip, deflate"));
}

// Prepended so that Authorization comes first. With no token yet, no header is added.
void TPixCDPSP::ConfigurarAutenticacao(const QString &method, const QString &endPoint)
{
    RegistrarLog(QStringLiteral("ConfigurarAutenticacao( %1, %2 )").arg(method, endPoint), 3);
    if (!m_token.isEmpty())
        m_http.headers.prepend(QStringLiteral("Authorization:Bearer ") + m_token);
}

// No-op hooks: subclasses fill URLPathParams, the body or URLQueryParams from here.
void TPixCDPSP::ConfigurarParametrosCaminho(const QString &, const QString &) {}

void TPixCDPSP::ConfigurarCorpo(const QString &, const QString &, QByteArray &) {}

void TPixCDPSP::ConfigurarParametrosConsulta(const QString &, const QString &) {}

// Also turns redirects back on, so a refuseRedirects made for a token or certificate request does
// not carry over to later calls.
void TPixCDPSP::LimparHTTP()
{
    RegistrarLog(QStringLiteral("LimparHTTP"), 3);
    m_http.clear();
    m_urlPathParams.clear();
    m_urlQueryParams.clear();
    m_followRedirects = true;
}

// VerificarAutenticacao may send a token request of its own, which fills the client with a form
// body. LimparHTTP therefore has to run after it, so that nothing from that request leaks into the
// endpoint's call.
void TPixCDPSP::PrepararHTTP()
{
    RegistrarLog(QStringLiteral("PrepararHTTP"), 3);
    requireHost();
    VerificarAutenticacao();
    LimparHTTP();
}

QString TPixCDPSP::CalcularCaminhoEndPoint(const QString &, const QString &endPoint)
{
    return endPoint.trimmed();
}

QString TPixCDPSP::CalcularURLEndPoint(const QString &method, const QString &endPoint)
{
    RegistrarLog(QStringLiteral("CalcularURLEndPoint( %1, %2 )").arg(method, endPoint), 4);
    QString url = ObterURLAmbiente(requireHost().Ambiente);
    // Strips trailing slashes from the base so that joining it with an endpoint starting with "/"
    // cannot produce "//".
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    url += CalcularCaminhoEndPoint(method, endPoint);
    ConfigurarParametrosCaminho(method, endPoint);
    ConfigurarParametrosConsulta(method, endPoint);

    // Each parameter gets one separating slash and is percent-encoded whole, so a "/" inside a
    // value becomes %2F instead of a new path segment.
    for (QString parameter : m_urlPathParams) {
        while (parameter.endsWith(QLatin1Char('/')))
            parameter.chop(1);
        if (!url.endsWith(QLatin1Char('/')))
            url += QLatin1Char('/');
        url += QString::fromLatin1(QUrl::toPercentEncoding(parameter));
    }
    QStringList query;
    // Pairs with an empty name are skipped; names and values are both percent-encoded.
    for (const auto &[name, value] : m_urlQueryParams) {
        if (name.isEmpty())
            continue;
        query << QString::fromLatin1(QUrl::toPercentEncoding(name)) + QLatin1Char('=')
                         + QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    if (!query.isEmpty())
        url += QLatin1Char('?') + query.join(QLatin1Char('&'));
    RegistrarLog(QStringLiteral("  ") + url, 4);
    return url;
}

// Authentication is set before the URL is built. The endpoint handler sees the final URL and may
// replace both the URL and the method before sending. The response handler may then change the
// code and body the endpoint will see. Each change is logged at level 3.
void TPixCDPSP::AcessarEndPoint(const QString &method,
                                const QString &endPoint,
                                int &resultCode,
                                QByteArray &respostaHttp)
{
    RegistrarLog(QStringLiteral("AcessarEndPoint( %1, %2 )").arg(method, endPoint), 2);
    ConfigurarAutenticacao(method, endPoint);
    QString url = CalcularURLEndPoint(method, endPoint);
    QString currentMethod = method;
    if (QuandoAcessarEndPoint) {
        const QString oldUrl = url;
        const QString oldMethod = currentMethod;
        QuandoAcessarEndPoint(endPoint, url, currentMethod);
        if (url != oldUrl)
            RegistrarLog(QStringLiteral("  URL modificada: ") + url, 3);
        if (currentMethod != oldMethod)
            RegistrarLog(QStringLiteral("  Method modificado: ") + currentMethod, 3);
    }
    TransmitirHttp(currentMethod, url, resultCode, respostaHttp);
    if (QuandoReceberRespostaEndPoint) {
        const int oldCode = resultCode;
        const QByteArray oldBody = respostaHttp;
        QuandoReceberRespostaEndPoint(endPoint, url, currentMethod, resultCode, respostaHttp);
        if (resultCode != oldCode)
            RegistrarLog(QStringLiteral("  ResultCode modificado: %1").arg(resultCode), 3);
        if (respostaHttp != oldBody)
            RegistrarLog(QStringLiteral("  RespostaHttp Modificada:"), 3);
    }
}

// Runs when a redirect leaves the original scheme, host and port. It strips the Authorization and
// x-sandbox-token headers, basic credentials, the client certificate and the body. HEAD stays
// HEAD; any other method becomes GET.
void TPixCDPSP::leaveOrigin(QString &method)
{
    // Credentials, the body and the client certificate belong to the server they
    // were meant for; another server gets a plain GET.
    m_http.headers.removeIf(isCredentialHeader);
    m_http.user.clear();
    m_http.password.clear();
    m_http.certificate.clear();
    m_http.body.clear();
    m_http.mimeType.clear();
    if (method.compare(QLatin1String("HEAD"), Qt::CaseInsensitive) != 0)
        method = QStringLiteral("GET");
}

// The method is passed in and out, so the caller sees the method of the last hop. A 307 keeps both
// method and body.
HttpResponse TPixCDPSP::sendFollowingRedirects(QString &method, QString url)
{
    // The time-out bounds the whole call: every hop spends from one budget.
    const QDeadlineTimer deadline = m_http.callDeadline();
    HttpResponse response;
    try {
        response = m_http.send(method, url, deadline);
        for (int redirects = 0;
             m_followRedirects && isRedirect(response.resultCode) && redirects < kMaxRedirects;
             ++redirects) {
            // A redirect with no usable Location ends the loop, and that 3xx reply is returned.
            const QByteArray location = response.header("Location");
            if (location.trimmed().isEmpty())
                break;
            RegistrarLog(QStringLiteral("  Redirect: %1").arg(redirects + 1), 3);
            const QString target = address::redirectTarget(url, location);
            // A hop from https to plain http raises EPixHttpException instead of being followed.
            if (address::isHttps(url) && !address::isHttps(target)) {
                throw EPixHttpException(
                        QStringLiteral("Redirecionamento recusado, sairia de HTTPS: %1").arg(target));
            }
            // A 303 always switches to GET. A 301 or 302 switches only a POST to GET. In both
            // cases the body and its content type are dropped.
            if (response.resultCode == 303
                || ((response.resultCode == 301 || response.resultCode == 302)
                    && method.compare(QLatin1String("POST"), Qt::CaseInsensitive) == 0)) {
                method = QStringLiteral("GET");
                m_http.body.clear();
                m_http.mimeType.clear();
            }
            if (address::origin(target) != address::origin(url))
                leaveOrigin(method);
            url = target;
            response = m_http.send(method, url, deadline);
        }
    } catch (const EPixException &error) {
        // Each error from a hop is logged with the client's last socket error and then rethrown
        // unchanged.
        RegistrarLog(QStringLiteral("  Erro de socket: ") + m_http.lastError, 4);
        logError(error);
        throw;
    }
    return response;
}

// Also used directly by token and certificate requests, which skip AcessarEndPoint and its
// handlers.
void TPixCDPSP::TransmitirHttp(const QString &method,
                               const QString &url,
                               int &resultCode,
                               QByteArray &respostaHttp)
{
    RegistrarLog(QStringLiteral("TransmitirHttp( %1, %2 )").arg(method, url), 2);
    ConfigurarHTTP();
    ConfigurarHeaders(method, url);

    QString currentUrl = url;
    QString currentMethod = method;
    // The handler may change the URL, method, headers and body. Only URL, method and body changes
    // are logged.
    if (QuandoTransmitirHttp) {
        const QByteArray oldBody = m_http.body;
        QuandoTransmitirHttp(currentUrl, currentMethod, m_http.headers, m_http.body);
        if (currentUrl != url)
            RegistrarLog(QStringLiteral("  URL modificada: ") + currentUrl, 3);
        if (currentMethod != method)
            RegistrarLog(QStringLiteral("  Method modificado: ") + currentMethod, 3);
        if (m_http.body != oldBody)
            RegistrarLog(QStringLiteral("  Body Modificado"), 3);
    }
    QStringList requestHeaders = logmask::headers(m_http.headers);
    // The content type is held apart from the header list, so it is added here only for the log.
    if (!m_http.mimeType.isEmpty())
        requestHeaders << QStringLiteral("Content-Type: ") + m_http.mimeType;
    RegistrarLog(QStringLiteral("  Req.Headers:\n") + requestHeaders.join(QLatin1Char('\n')), 3);
    RegistrarLog(QStringLiteral("  Req.Body:\n") + logmask::body(m_http.body), 3);

    HttpResponse response = sendFollowingRedirects(currentMethod, currentUrl);
    resultCode = response.resultCode;
    // Kept so that PreencherProblemaHttp can use the status text as the problem title.
    m_lastResultText = response.resultText;
    RegistrarLog(QStringLiteral("  ResultCode: %1 - %2").arg(resultCode).arg(response.resultText),
                 2);
    RegistrarLog(QStringLiteral("  Resp.Headers:\n")
                         + logmask::headers(response.headerLines()).join(QLatin1Char('\n')),
                 4);

    // Only encodings that isCompressedEncoding accepts are decoded. A decoding failure is logged
    // and rethrown, and respostaHttp is left untouched.
    const QByteArray encoding = response.header("Content-Encoding");
    if (isCompressedEncoding(encoding)) {
        RegistrarLog(QStringLiteral("    Decompress Content"), 3);
        try {
            response.body = decodeContent(encoding, response.body);
        } catch (const EPixException &error) {
            logError(error);
            throw;
        }
    }
    respostaHttp = response.body;
    RegistrarLog(QStringLiteral("  Resp.Body:\n") + logmask::body(respostaHttp), 3);

    if (QuandoReceberRespostaHttp) {
        const int oldCode = resultCode;
        const QByteArray oldBody = respostaHttp;
        // Receives the URL and method after any handler rewrite, but not the redirect target. It
        // also gets the response headers as received, not the decompressed body's headers.
        QuandoReceberRespostaHttp(currentUrl,
                                  currentMethod,
                                  response.headerLines(),
                                  resultCode,
                                  respostaHttp);
        if (resultCode != oldCode) {
            RegistrarLog(QStringLiteral("  ResultCode modificado: %1, antes: %2")
                                 .arg(resultCode)
                                 .arg(oldCode),
                         3);
        }
        if (respostaHttp != oldBody) {
            RegistrarLog(QStringLiteral("  RespostaHttp Modificada:\n")
                                 + logmask::body(respostaHttp),
                         3);
            RegistrarLog(QStringLiteral("  RespostaHttp antes:\n") + logmask::body(oldBody), 4);
        }
    }
}

void TPixCDPSP::TratarRetornoComErro(int resultCode,
                                     const QByteArray &respostaHttp,
                                     TProblema &problema)
{
    RegistrarLog(QStringLiteral("TratarRetornoComErro( %1 )\n").arg(resultCode)
                         + logmask::body(respostaHttp),
                 3);
    // A 401 only marks the PSP unauthenticated. The next PrepararHTTP then re-authenticates,
    // through OnAntesAutenticar or Autenticar, before the next call.
    if (resultCode == 401)
        clearAuthentication();
    PreencherProblemaHttp(resultCode, respostaHttp, problema);
}

// When the body carries a detail, the parsed document is kept as is. Otherwise the gaps are
// filled: a blank 404 gives status 404, the last status text as title and an empty detail.
void TPixCDPSP::PreencherProblemaHttp(int resultCode,
                                      const QByteArray &respostaHttp,
                                      TProblema &problema)
{
    problema.clear();
    const bool blank = respostaHttp.trimmed().isEmpty();
    if (!blank)
        problema.readJson(respostaHttp);
    if (blank || problema.detail.isEmpty()) {
        if (problema.status == 0)
            problema.status = resultCode;
        if (problema.title.isEmpty())
            problema.title = m_lastResultText;
        if (problema.detail.isEmpty())
            problema.detail = QString::fromUtf8(respostaHttp);
    }
}

void TPixCDPSP::Autenticar()
{
    raise<EPSPException>(QStringLiteral("Método %1 não implementado na Classe %2")
                                 .arg(QStringLiteral("Autenticar"), className()));
}

// Marks the PSP authenticated even when the expiry is invalid. In that case VerificarValidadeToken
// never renews the token.
void TPixCDPSP::setToken(const QString &token,
                         const QString &refreshToken,
                         const QDateTime &validade)
{
    m_token = token;
    m_refreshToken = refreshToken;
    m_validadeToken = validade;
    m_autenticado = true;
}

void TPixCDPSP::notifyAuthenticated()
{
    if (OnDepoisAutenticar)
        OnDepoisAutenticar(m_token, m_validadeToken);
}

// OnAntesAutenticar can supply a stored token, but it is taken only when the token is non-empty
// and the expiry is valid; the refresh token is then cleared, and OnDepoisAutenticar is not fired.
// The expiry check runs after either path, so a supplied token close to its end is renewed at
// once.
void TPixCDPSP::VerificarAutenticacao()
{
    if (!m_autenticado) {
        QString token;
        QDateTime validade;
        if (OnAntesAutenticar)
            OnAntesAutenticar(token, validade);
        if (!token.isEmpty() && validade.isValid()) {
            setToken(token, QString(), validade);
            RegistrarLog(QStringLiteral("Efetuada autenticação manual, Validade: ")
                                 + validade.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
                         2);
        } else {
            Autenticar();
            notifyAuthenticated();
        }
    }
    VerificarValidadeToken();
}

// Example: a token valid until 12:00:00 is renewed by any request from 11:59:00 on.
void TPixCDPSP::VerificarValidadeToken()
{
    if (m_validadeToken.isValid()
        && m_validadeToken.addSecs(-kTokenRenewalMarginSecs) <= QDateTime::currentDateTime()) {
        RenovarToken();
    }
}

// Renewal here is a full Autenticar, not a refresh-token exchange. Handlers still see the new
// token through OnDepoisAutenticar.
void TPixCDPSP::RenovarToken()
{
    RegistrarLog(QStringLiteral("RenovarToken"), 3);
    Autenticar();
    notifyAuthenticated();
}

// Resets authentication, request state and each endpoint's state. The Pix key, scopes, handlers
// and host link are kept.
void TPixCDPSP::Clear()
{
    m_token.clear();
    m_refreshToken.clear();
    m_validadeToken = QDateTime();
    m_autenticado = false;
    m_urlPathParams.clear();
    m_urlQueryParams.clear();
    m_http.clear();
    m_epLoc->Clear();
    m_epCob->Clear();
    m_epCobV->Clear();
}

} // namespace korva::pix
