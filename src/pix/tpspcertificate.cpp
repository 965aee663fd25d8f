/*
 * Holds a PSP's client credentials and certificate material and puts them on each request.
 * Changing the client id or secret drops the current authentication. `ConfigurarHeaders` fills the
 * request's client certificate. A PFX wins outright; otherwise the certificate and the private key
 * are added independently, each converted from PEM. Subclasses can refuse any of the three pieces
 * per method and URL.
 */
#include "pix/tpspcertificate.h"

#include <QList>

namespace korva::pix {

void TPSPCertificate::setClientID(const QString &value)
{
    // Authentication is dropped only when `set` reports a change, so storing the same id again
    // keeps it.
    if (m_clientID.set(value))
        clearAuthentication();
}

void TPSPCertificate::setClientSecret(const QString &value)
{
    if (m_clientSecret.set(value))
        clearAuthentication();
}

void TPSPCertificate::setArquivoCertificado(const QString &value)
{
    m_arquivoCertificado = value;
    m_certificado.clear();
}

void TPSPCertificate::setCertificado(const QByteArray &value)
{
    m_certificado = value;
    m_arquivoCertificado.clear();
}

void TPSPCertificate::setArquivoChavePrivada(const QString &value)
{
    m_arquivoChavePrivada = value;
    m_chavePrivada.clear();
}

void TPSPCertificate::setChavePrivada(const QByteArray &value)
{
    m_chavePrivada = value;
    m_arquivoChavePrivada.clear();
}

void TPSPCertificate::setArquivoPFX(const QString &value)
{
    m_arquivoPFX = value;
    m_pfx.clear();
}

void TPSPCertificate::setPFX(const QByteArray &value)
{
    m_pfx = value;
    m_arquivoPFX.clear();
}

QStringList TPSPCertificate::secretValues() const
{
    // Extends the base list with the client secret and the PFX password.
    return TPixCDPSP::secretValues() << ClientSecret() << SenhaPFX();
}

QByteArray TPSPCertificate::pemToDer(const QByteArray &content)
{
    const QList<QByteArray> lines = content.split('\n');
    int begin = -1;
    QByteArray label;
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        // For "-----BEGIN CERTIFICATE-----" (27 characters), mid(11, 27 - 16) gives "CERTIFICATE",
        // and the END line must then carry the same label.
        if (begin < 0 && line.startsWith("-----BEGIN ") && line.endsWith("-----")) {
            begin = i;
            label = line.mid(11, line.size() - 16);
        } else if (begin >= 0 && line == "-----END " + label + "-----") {
            QByteArray base64;
            for (int j = begin + 1; j < i; ++j)
                base64 += lines[j].trimmed();
            return QByteArray::fromBase64(base64);
        }
    }
    // Without a complete BEGIN/END pair the content comes back unchanged, so content that is not
    // PEM passes through as it is.
    return content;
}

bool TPSPCertificate::UsarPFX(const QString &, const QString &)
{
    return true;
}

bool TPSPCertificate::UsarCertificado(const QString &, const QString &)
{
    return true;
}

bool TPSPCertificate::UsarChavePrivada(const QString &, const QString &)
{
    return true;
}

void TPSPCertificate::ConfigurarHeaders(const QString &method, const QString &url)
{
    TPixCDPSP::ConfigurarHeaders(method, url);
    ClientCertificate &certificate = Http().certificate;
    // Clearing first keeps material set for an earlier request off a request whose hooks refuse
    // it.
    certificate.clear();
    // A PFX holds both certificate and key, so the separate pieces are skipped when it is used.
    if (hasPfx() && UsarPFX(method, url)) {
        certificate.pfx = m_pfx;
        certificate.pfxFile = m_arquivoPFX;
        certificate.password = SenhaPFX();
        return;
    }
    if (hasCertificate() && UsarCertificado(method, url)) {
        // The setters keep only one of file and content, so at most one of these two fields is
        // filled.
        certificate.certificate = m_certificado.isEmpty() ? QByteArray() : pemToDer(m_certificado);
        certificate.certificateFile = m_arquivoCertificado;
    }
    if (hasPrivateKey() && UsarChavePrivada(method, url)) {
        certificate.privateKey = m_chavePrivada.isEmpty() ? QByteArray() : pemToDer(m_chavePrivada);
        certificate.privateKeyFile = m_arquivoChavePrivada;
        certificate.password = SenhaPFX();
    }
}

} // namespace korva::pix
