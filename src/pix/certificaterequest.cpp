/*
 * Produces a PEM certificate signing request for a private key: loadKey reads the key, the
 * subject's non-empty fields are added, and the request is signed with SHA-512 and written out.
 * Each OpenSSL object lives in a unique_ptr whose Deleter calls its free function, so an early
 * throw from fail still releases it.
 */
#include "pix/certificaterequest.h"

#include "pix/pixexception.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

namespace korva::pix::certificaterequest {

namespace {

// Lets a free function given as a template argument act as a unique_ptr deleter without storing a
// function pointer.
template<auto Free>
struct Deleter
{
    template<class T>
    void operator()(T *pointer) const
    {
        Free(pointer);
    }
};

using BioPtr = std::unique_ptr<BIO, Deleter<BIO_free_all>>;
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using RequestPtr = std::unique_ptr<X509_REQ, Deleter<X509_REQ_free>>;

[[noreturn]] void fail(const QString &what)
{
    // OpenSSL's reason texts name the failing step, never the key's content.
    char reason[256] = {};
    // Takes the oldest queued error, then empties the queue so a later failure does not report
    // this one.
    ERR_error_string_n(ERR_get_error(), reason, sizeof reason);
    ERR_clear_error();
    throw EPixException(QStringLiteral("%1: %2").arg(what, QString::fromLatin1(reason)));
}

KeyPtr loadKey(const QByteArray &privateKey, const QString &password)
{
    QByteArray passwordBytes = password.toUtf8();
    BioPtr pem(BIO_new_mem_buf(privateKey.constData(), static_cast<int>(privateKey.size())));
    // With no callback, OpenSSL takes the last argument as the pass phrase.
    KeyPtr key(PEM_read_bio_PrivateKey(pem.get(), nullptr, nullptr, passwordBytes.data()));
    if (!key) {
        // Drops the PEM attempt's errors and retries as DER from a fresh buffer, since the first
        // read consumed the first one; the DER read takes no password.
        ERR_clear_error();
        BioPtr der(BIO_new_mem_buf(privateKey.constData(), static_cast<int>(privateKey.size())));
        key.reset(d2i_PrivateKey_bio(der.get(), nullptr));
    }
    // The password copy is zeroed whether a key was read or not.
    passwordBytes.fill('\0');
    if (!key)
        fail(QStringLiteral("Chave privada inválida"));
    return key;
}

void addEntry(X509_NAME *name, const char *field, const QString &value)
{
    // An empty value leaves the attribute out of the subject altogether.
    if (value.isEmpty())
        return;
    const QByteArray bytes = value.toUtf8();
    if (!X509_NAME_add_entry_by_txt(name,
                                    field,
                                    MBSTRING_UTF8,
                                    reinterpret_cast<const unsigned char *>(bytes.constData()),
                                    static_cast<int>(bytes.size()),
                                    -1,
                                    0)) {
        fail(QStringLiteral("Campo %1 do certificado inválido").arg(QLatin1String(field)));
    }
}

} // namespace

QString build(const QByteArray &privateKey, const QString &password, const Subject &subject)
{
    KeyPtr key = loadKey(privateKey, password);
    RequestPtr request(X509_REQ_new());
    // Version value 0 encodes v1, the request format's only version.
    if (!request || !X509_REQ_set_version(request.get(), 0))
        fail(QStringLiteral("Falha ao criar a requisição de certificado"));

    X509_NAME *name = X509_REQ_get_subject_name(request.get());
    addEntry(name, "CN", subject.commonName);
    addEntry(name, "O", subject.organization);
    addEntry(name, "OU", subject.organizationalUnit);
    addEntry(name, "L", subject.locality);
    addEntry(name, "ST", subject.state);
    addEntry(name, "C", subject.country);

    if (!X509_REQ_set_pubkey(request.get(), key.get())
        || X509_REQ_sign(request.get(), key.get(), EVP_sha512()) <= 0) {
        fail(QStringLiteral("Falha ao assinar a requisição de certificado"));
    }
    BioPtr out(BIO_new(BIO_s_mem()));
    if (!PEM_write_bio_X509_REQ(out.get(), request.get()))
        fail(QStringLiteral("Falha ao gravar a requisição de certificado"));
    char *data = nullptr;
    // Points into the BIO's memory; fromLatin1 copies it before out is freed on return.
    const long length = BIO_get_mem_data(out.get(), &data);
    return QString::fromLatin1(data, static_cast<qsizetype>(length));
}

} // namespace korva::pix::certificaterequest
