/*
 * Declares the generic Pix PSP: scopes, event handlers and the virtual request pipeline that
 * provider subclasses override piece by piece. The PSP and a TPixCDLoc host point at each other,
 * and each is a friend of the other so it can clear the back-pointer. The PSP owns one HttpClient
 * and the path and query lists that a single request fills, plus three endpoint objects built on
 * it. Provider classes reach the token, the error helper and the redirect switch through protected
 * members.
 */
#pragma once

#include "pix/httpclient.h"
#include "pix/pixexception.h"
#include "pix/pixkey.h"
#include "pix/pixtypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace korva::pix {

class TPixCDLoc;
class TPixEndPointLoc;
class TPixEndPointCobranca;
struct TProblema;

// EscopoParaTexto maps each value to its text name. The constructor enables only cob and pix
// read/write by default.
enum class TPixScope {
    scCobWrite,
    scCobRead,
    scCobVWrite,
    scCobVRead,
    scLoteCobVWrite,
    scLoteCobVRead,
    scPixWrite,
    scPixRead,
    scWebhookWrite,
    scWebhookRead,
    scPayloadLocationWrite,
    scPayloadLocationRead
};

// A generic Pix payment-service provider: token life cycle, the request pipeline
// (URL, headers, redirects, decompression, events) and the error documents.
// Subclasses supply addresses and authentication.
class TPixCDPSP
{
public:
    using AntesAutenticarHandler = std::function<void(QString &token, QDateTime &validade)>;
    using DepoisAutenticarHandler
            = std::function<void(const QString &token, const QDateTime &validade)>;
    using TransmitirHttpHandler = std::function<
            void(QString &url, QString &method, QStringList &headers, QByteArray &body)>;
    using ReceberRespostaHttpHandler = std::function<void(const QString &url,
                                                          const QString &method,
                                                          const QStringList &headers,
                                                          int &resultCode,
                                                          QByteArray &body)>;
    using AcessarEndPointHandler
            = std::function<void(const QString &endPoint, QString &url, QString &method)>;
    using ReceberRespostaEndPointHandler = std::function<void(const QString &endPoint,
                                                              const QString &url,
                                                              const QString &method,
                                                              int &resultCode,
                                                              QByteArray &body)>;

    TPixCDPSP();
    virtual ~TPixCDPSP();
    TPixCDPSP(const TPixCDPSP &) = delete;
    TPixCDPSP &operator=(const TPixCDPSP &) = delete;

    virtual QString className() const { return QStringLiteral("TPixCDPSP"); }
    QString Nome;

    TPixCDLoc *PixCD() const { return m_pixCD; }
    void setPixCD(TPixCDLoc *host);

    QString ChavePIX() const { return m_chavePIX; }
    void setChavePIX(const QString &value);
    TPixTipoChave TipoChave() const { return m_tipoChave; }

    QSet<TPixScope> Scopes;
    virtual QString EscopoParaTexto(TPixScope scope) const;

    // Called before Autenticar when the PSP is not authenticated; a handler can hand back a stored
    // token and its expiry.
    AntesAutenticarHandler OnAntesAutenticar;
    // Fired after each Autenticar done by the pipeline, so a caller can store the new token.
    DepoisAutenticarHandler OnDepoisAutenticar;
    // Sees the request at transmission, after headers are configured, including token and
    // certificate requests.
    TransmitirHttpHandler QuandoTransmitirHttp;
    ReceberRespostaHttpHandler QuandoReceberRespostaHttp;
    // These two wrap only endpoint calls made through AcessarEndPoint.
    AcessarEndPointHandler QuandoAcessarEndPoint;
    ReceberRespostaEndPointHandler QuandoReceberRespostaEndPoint;

    bool Autenticado() const { return m_autenticado; }
    QDateTime ValidadeToken() const { return m_validadeToken; }

    // The endpoints are created in the constructor and live as long as the PSP.
    TPixEndPointLoc &epLoc() { return *m_epLoc; }
    TPixEndPointCobranca &epCob() { return *m_epCob; }
    TPixEndPointCobranca &epCobV() { return *m_epCobV; }

    // The request pipeline the endpoints use.
    virtual void PrepararHTTP();
    virtual void AcessarEndPoint(const QString &method,
                                 const QString &endPoint,
                                 int &resultCode,
                                 QByteArray &respostaHttp);
    virtual void TratarRetornoComErro(int resultCode,
                                      const QByteArray &respostaHttp,
                                      TProblema &problema);
    // Last chance for a PSP to adjust a request body before it is sent.
    virtual void ConfigurarCorpo(const QString &method, const QString &endPoint, QByteArray &body);
    // The client, path list and query list that one request fills; LimparHTTP and Clear empty
    // them.
    HttpClient &Http() { return m_http; }
    QStringList &URLPathParams() { return m_urlPathParams; }
    QList<QPair<QString, QString>> &URLQueryParams() { return m_urlQueryParams; }

    virtual void Autenticar();
    virtual void VerificarValidadeToken();
    virtual void RenovarToken();
    virtual void VerificarAutenticacao();
    virtual void Clear();

    // Values that must never reach a log line.
    virtual QStringList secretValues() const;

protected:
    // The base version raises an error; subclasses return the address for the given environment.
    virtual QString ObterURLAmbiente(TPixCDAmbienteLoc ambiente);
    virtual void ConfigurarHTTP();
    virtual void ConfigurarProxy();
    virtual void ConfigurarTimeOut();
    virtual void ConfigurarHeaders(const QString &method, const QString &url);
    virtual void ConfigurarAutenticacao(const QString &method, const QString &endPoint);
    virtual void ConfigurarParametrosCaminho(const QString &method, const QString &endPoint);
    virtual void ConfigurarParametrosConsulta(const QString &method, const QString &endPoint);
    virtual void LimparHTTP();
    virtual QString CalcularURLEndPoint(const QString &method, const QString &endPoint);
    virtual QString CalcularCaminhoEndPoint(const QString &method, const QString &endPoint);
    virtual void TransmitirHttp(const QString &method,
                                const QString &url,
                                int &resultCode,
                                QByteArray &respostaHttp);
    virtual void PreencherProblemaHttp(int resultCode,
                                       const QByteArray &respostaHttp,
                                       TProblema &problema);

    // Forwards to the host, if any, which masks secrets and applies the level filter.
    void RegistrarLog(const QString &line, int level = 1);
    // Logs the error, as every raised error is, and throws it.
    template<class Error>
    [[noreturn]] void raise(const QString &message)
    {
        Error error(message);
        logError(error);
        throw error;
    }
    void logError(const EPixException &error);
    TPixCDLoc &requireHost();
    void setToken(const QString &token, const QString &refreshToken, const QDateTime &validade);
    // Keeps the token strings and expiry; it only forces the next VerificarAutenticacao to
    // authenticate again.
    void clearAuthentication() { m_autenticado = false; }
    QString token() const { return m_token; }
    // Token and certificate requests carry secrets: they take no redirect.
    void refuseRedirects() { m_followRedirects = false; }

    // Status text of the last transmitted reply, used as the fallback problem title.
    QString m_lastResultText;

private:
    friend class TPixCDLoc;
    HttpResponse sendFollowingRedirects(QString &method, QString url);
    void leaveOrigin(QString &method);
    void notifyAuthenticated();

    // Non-owning link to the host. It is cleared by the destructor and by the host through
    // friendship.
    TPixCDLoc *m_pixCD = nullptr;
    QString m_chavePIX;
    TPixTipoChave m_tipoChave = TPixTipoChave::tchNenhuma;
    QString m_token;
    QString m_refreshToken;
    QDateTime m_validadeToken;
    bool m_autenticado = false;
    // Reset to true by LimparHTTP, so refusal lasts for one request.
    bool m_followRedirects = true;
    QStringList m_urlPathParams;
    QList<QPair<QString, QString>> m_urlQueryParams;
    HttpClient m_http;
    std::unique_ptr<TPixEndPointLoc> m_epLoc;
    std::unique_ptr<TPixEndPointCobranca> m_epCob;
    std::unique_ptr<TPixEndPointCobranca> m_epCobV;
};

} // namespace korva::pix
