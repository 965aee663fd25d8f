/*
 * Itaú PSP built on the certificate-based PSP. It chooses production or sandbox addresses from the
 * host environment, obtains an OAuth client-credentials token, and issues or renews client
 * certificates from a CSR. Every request gets a correlation id; outside production it can also
 * carry the sandbox token and a status_code parameter. Client certificate material is offered only
 * for production calls that are not a certificate request.
 */
#include "pix/tpixcdpspitau.h"

#include "pix/certificaterequest.h"
#include "pix/tpixcdloc.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUuid>

namespace korva::pix {

namespace {

bool isProduction(const TPixCDLoc &host)
{
    return host.Ambiente == TPixCDAmbienteLoc::ambProducao;
}

// Encodes reserved characters of a form value so that "&" or "=" in a client secret cannot split
// the form body.
QString formValue(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Throws without logging; GerarCertificadoCSR catches and logs the error.
void requireProperty(bool blank, const char *name)
{
    if (blank) {
        throw EPSPException(QStringLiteral("Propriedade %1 não atribuida").arg(QLatin1String(name)));
    }
}

} // namespace

// Any environment other than ambProducao, including ambTeste, uses the sandbox address.
QString TPixCDPSPItau::ObterURLAmbiente(TPixCDAmbienteLoc ambiente)
{
    const PixSettings &settings = requireHost().Settings;
    if (ambiente == TPixCDAmbienteLoc::ambProducao)
        return settings.itauApiProduction + QStringLiteral("/pix_recebimentos/v2");
    return settings.itauApiSandbox + QStringLiteral("/sandboxapi/pix_recebimentos_ext_v2/v2");
}

QString TPixCDPSPItau::authServiceUrl(AuthService service)
{
    const TPixCDLoc &host = requireHost();
    if (isProduction(host)) {
        const QString base = host.Settings.itauAuthProduction;
        switch (service) {
        case AuthService::Token:
            return base + QStringLiteral("/as/token.oauth2");
        case AuthService::CertificateRequest:
            return base + QStringLiteral("/seguranca/v1/certificado/solicitacao");
        case AuthService::CertificateRenewal:
            return base + QStringLiteral("/seguranca/v1/certificado/renovacao");
        }
    }
    const QString base = host.Settings.itauAuthSandbox;
    switch (service) {
    case AuthService::Token:
        return base + QStringLiteral("/api/jwt");
    case AuthService::CertificateRequest:
        return base + QStringLiteral("/sandboxapi/seguranca/v1/certificado/solicitacao");
    case AuthService::CertificateRenewal:
        return base + QStringLiteral("/sandboxapi/seguranca/v1/certificado/renovacao");
    }
    return {};
}

// A fixed xCorrelationID is reused; otherwise each request gets a new UUID. The sandbox token
// header is added only in ambTeste with a token present, and it is stripped on cross-origin
// redirects.
void TPixCDPSPItau::ConfigurarHeaders(const QString &method, const QString &url)
{
    TPSPCertificate::ConfigurarHeaders(method, url);
    const QString correlation = xCorrelationID.isEmpty()
                                        ? QUuid::createUuid().toString(QUuid::WithoutBraces)
                                        : xCorrelationID;
    Http().headers.append(QStringLiteral("x-correlationID: ") + correlation);
    if (requireHost().Ambiente == TPixCDAmbienteLoc::ambTeste && !token().isEmpty())
        Http().headers.append(QStringLiteral("x-sandbox-token: ") + token());
}

void TPixCDPSPItau::ConfigurarParametrosConsulta(const QString &method, const QString &endPoint)
{
    TPSPCertificate::ConfigurarParametrosConsulta(method, endPoint);
    if (!SandboxStatusCode.isEmpty())
        URLQueryParams().append({QStringLiteral("status_code"), SandboxStatusCode});
}

// Depends on the URL, so within one environment the certificate request goes out without a
// certificate while every other call carries one.
bool TPixCDPSPItau::sendsClientCertificate(const QString &url)
{
    // The sandbox takes none, and the certificate request is made before there is one.
    return isProduction(requireHost()) && !url.contains(QLatin1String("/solicitacao"));
}

bool TPixCDPSPItau::UsarPFX(const QString &, const QString &url)
{
    return sendsClientCertificate(url) && hasPfx();
}

bool TPixCDPSPItau::UsarCertificado(const QString &, const QString &url)
{
    return sendsClientCertificate(url) && hasCertificate();
}

bool TPixCDPSPItau::UsarChavePrivada(const QString &, const QString &url)
{
    return sendsClientCertificate(url) && hasPrivateKey();
}

// Always reports POST, which is the method of each caller here.
void TPixCDPSPItau::raiseHttpError(int resultCode, const QString &url)
{
    raise<EPSPException>(QStringLiteral("Erro HTTP: %1, Metodo: %2, URL: %3")
                                 .arg(resultCode)
                                 .arg(QStringLiteral("POST"), url));
}

// Redirects are refused because the body carries the client secret. Example: expires_in 300 at
// 10:00:00 gives validity until 10:05:00, renewed from 10:04:00. A missing expires_in reads as 0,
// so the token counts as expiring at once.
void TPixCDPSPItau::Autenticar()
{
    RegistrarLog(QStringLiteral("Autenticar"), 3);
    LimparHTTP();
    refuseRedirects();
    const QString url = authServiceUrl(AuthService::Token);
    Http().body = (QStringLiteral("grant_type=client_credentials&client_id=") + formValue(ClientID())
                   + QStringLiteral("&client_secret=") + formValue(ClientSecret()))
                          .toUtf8();
    Http().mimeType = QStringLiteral("application/x-www-form-urlencoded");

    int resultCode = 0;
    QByteArray resposta;
    TransmitirHttp(QStringLiteral("POST"), url, resultCode, resposta);
    if (resultCode != 200)
        raiseHttpError(resultCode, url);

    const QJsonObject json = QJsonDocument::fromJson(resposta).object();
    const QString accessToken = json.value(QStringLiteral("access_token")).toString().trimmed();
    if (accessToken.isEmpty())
        raise<EPSPException>(QStringLiteral("Erro de Autenticação"));
    const qint64 expiresIn = json.value(QStringLiteral("expires_in")).toVariant().toLongLong();
    setToken(accessToken,
             json.value(QStringLiteral("refresh_token")).toString(),
             QDateTime::currentDateTime().addSecs(expiresIn));
}

// Looks in order at the key file, then the in-memory key, then QuandoNecessitarCredenciais. An
// unreadable file falls through to the next source. With none, it returns an empty key, which
// GerarCertificadoCSR rejects as ChavePrivada.
QByteArray TPixCDPSPItau::privateKeyForRequest()
{
    if (!ArquivoChavePrivada().isEmpty() && QFile::exists(ArquivoChavePrivada())) {
        QFile file(ArquivoChavePrivada());
        if (file.open(QIODevice::ReadOnly))
            return file.readAll();
    }
    if (!ChavePrivada().isEmpty())
        return ChavePrivada();
    QString answer;
    if (QuandoNecessitarCredenciais)
        QuandoNecessitarCredenciais(ItauCredentialKind::PrivateKey, answer);
    return answer.toUtf8();
}

// The key is read before the checks. Each blank field raises naming its property, and the subject
// is ClientID, receiver name, application name, city, UF and country BR.
QString TPixCDPSPItau::GerarCertificadoCSR()
{
    TPixCDLoc &host = requireHost();
    const QByteArray key = privateKeyForRequest();
    try {
        requireProperty(ClientID().trimmed().isEmpty(), "ClientID");
        requireProperty(host.Recebedor.Nome().trimmed().isEmpty(), "PixCD.Recebedor.Nome");
        requireProperty(host.Recebedor.Cidade().trimmed().isEmpty(), "PixCD.Recebedor.Cidade");
        requireProperty(host.Recebedor.UF().trimmed().isEmpty(), "PixCD.Recebedor.UF");
        requireProperty(host.DadosAutomacao.NomeAplicacao.trimmed().isEmpty(),
                        "PixCD.DadosAutomacao.NomeAplicacao");
        requireProperty(key.trimmed().isEmpty(), "ChavePrivada");
        return certificaterequest::build(key,
                                         SenhaPFX(),
                                         {ClientID(),
                                          host.Recebedor.Nome(),
                                          host.DadosAutomacao.NomeAplicacao,
                                          host.Recebedor.Cidade(),
                                          host.Recebedor.UF(),
                                          QStringLiteral("BR")});
    } catch (const EPixException &error) {
        logError(error);
        throw;
    }
}

// The caller must already have set any Authorization header. Redirects are refused, and only a 200
// returns the body text.
QString TPixCDPSPItau::postCertificateRequest(const QString &url, const QString &csr)
{
    refuseRedirects();
    Http().body = csr.toUtf8();
    Http().mimeType = QStringLiteral("text/plain");
    int resultCode = 0;
    QByteArray resposta;
    TransmitirHttp(QStringLiteral("POST"), url, resultCode, resposta);
    if (resultCode != 200)
        raiseHttpError(resultCode, url);
    return QString::fromUtf8(resposta);
}

// Outside production a sandbox token is fetched first. A non-blank tokenTemporario wins over the
// current token. LimparHTTP runs before the header is prepended so the header survives into the
// request.
QString TPixCDPSPItau::SolicitarCertificado(const QString &tokenTemporario)
{
    if (!isProduction(requireHost()))
        VerificarAutenticacao();
    const QString csr = GerarCertificadoCSR();
    LimparHTTP();
    const QString bearer = tokenTemporario.trimmed().isEmpty() ? token()
                                                               : tokenTemporario.trimmed();
    if (!bearer.isEmpty())
        Http().headers.prepend(QStringLiteral("Authorization:Bearer ") + bearer);
    return postCertificateRequest(authServiceUrl(AuthService::CertificateRequest), csr);
}

// The CSR is built before PrepararHTTP so a missing field fails before any network call.
// PrepararHTTP may authenticate and then clears the client, after which the current token is added
// as Bearer.
QString TPixCDPSPItau::RenovarCertificado()
{
    requireHost();
    const QString csr = GerarCertificadoCSR();
    const QString url = authServiceUrl(AuthService::CertificateRenewal);
    PrepararHTTP();
    ConfigurarAutenticacao(QStringLiteral("POST"), url);
    return postCertificateRequest(url, csr);
}

} // namespace korva::pix
