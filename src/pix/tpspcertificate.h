#pragma once

#include "pix/scrambledtext.h"
#include "pix/tpixcdpsp.h"

namespace korva::pix {

// A PSP reached with client credentials and a client certificate. Client id,
// client secret and PFX password are kept scrambled in memory.
class TPSPCertificate : public TPixCDPSP
{
public:
    QString className() const override { return QStringLiteral("TPSPCertificate"); }

    QString ClientID() const { return m_clientID.value(); }
    void setClientID(const QString &value);
    QString ClientSecret() const { return m_clientSecret.value(); }
    void setClientSecret(const QString &value);
    QString SenhaPFX() const { return m_senhaPFX.value(); }
    void setSenhaPFX(const QString &value) { m_senhaPFX.set(value); }

    // Each piece of material is a file or a content; setting one clears the other.
    QString ArquivoCertificado() const { return m_arquivoCertificado; }
    void setArquivoCertificado(const QString &value);
    QByteArray Certificado() const { return m_certificado; }
    void setCertificado(const QByteArray &value);
    QString ArquivoChavePrivada() const { return m_arquivoChavePrivada; }
    void setArquivoChavePrivada(const QString &value);
    QByteArray ChavePrivada() const { return m_chavePrivada; }
    void setChavePrivada(const QByteArray &value);
    QString ArquivoPFX() const { return m_arquivoPFX; }
    void setArquivoPFX(const QString &value);
    QByteArray PFX() const { return m_pfx; }
    void setPFX(const QByteArray &value);

    QStringList secretValues() const override;

    // PEM content (BEGIN and END lines) becomes the bytes of its Base64 lines.
    static QByteArray pemToDer(const QByteArray &content);

protected:
    virtual bool UsarPFX(const QString &method, const QString &url);
    virtual bool UsarCertificado(const QString &method, const QString &url);
    virtual bool UsarChavePrivada(const QString &method, const QString &url);
    void ConfigurarHeaders(const QString &method, const QString &url) override;

    bool hasPfx() const { return !m_arquivoPFX.isEmpty() || !m_pfx.isEmpty(); }
    bool hasCertificate() const
    {
        return !m_arquivoCertificado.isEmpty() || !m_certificado.isEmpty();
    }
    bool hasPrivateKey() const
    {
        return !m_arquivoChavePrivada.isEmpty() || !m_chavePrivada.isEmpty();
    }

private:
    ScrambledText m_clientID;
    ScrambledText m_clientSecret;
    ScrambledText m_senhaPFX;
    QString m_arquivoCertificado;
    QByteArray m_certificado;
    QString m_arquivoChavePrivada;
    QByteArray m_chavePrivada;
    QString m_arquivoPFX;
    QByteArray m_pfx;
};

} // namespace korva::pix
