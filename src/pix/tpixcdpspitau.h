#pragma once

#include "pix/tpspcertificate.h"

#include <functional>

namespace korva::pix {

enum class TItauAPIVersion { ver262 };

// Credentials the Itaú PSP may ask its caller for.
enum class ItauCredentialKind { PrivateKey };

// The Itaú PSP: its addresses per environment (host names from the settings),
// its token request, its headers and the request and renewal of its certificate.
class TPixCDPSPItau : public TPSPCertificate
{
public:
    using QuandoNecessitarCredenciaisHandler
            = std::function<void(ItauCredentialKind kind, QString &answer)>;

    QString className() const override { return QStringLiteral("TPixCDPSPItau"); }

    TItauAPIVersion APIVersion = TItauAPIVersion::ver262;
    QuandoNecessitarCredenciaisHandler QuandoNecessitarCredenciais;
    QString xCorrelationID; // empty: a new GUID for each request
    QString SandboxStatusCode;

    void Autenticar() override;
    QString GerarCertificadoCSR();
    QString SolicitarCertificado(const QString &tokenTemporario);
    QString RenovarCertificado();

protected:
    QString ObterURLAmbiente(TPixCDAmbienteLoc ambiente) override;
    void ConfigurarHeaders(const QString &method, const QString &url) override;
    void ConfigurarParametrosConsulta(const QString &method, const QString &endPoint) override;
    bool UsarPFX(const QString &method, const QString &url) override;
    bool UsarCertificado(const QString &method, const QString &url) override;
    bool UsarChavePrivada(const QString &method, const QString &url) override;

private:
    enum class AuthService { Token, CertificateRequest, CertificateRenewal };
    QString authServiceUrl(AuthService service);
    bool sendsClientCertificate(const QString &url);
    QByteArray privateKeyForRequest();
    QString postCertificateRequest(const QString &url, const QString &csr);
    [[noreturn]] void raiseHttpError(int resultCode, const QString &url);
};

} // namespace korva::pix
