#pragma once

#include <QByteArray>
#include <QString>

// Certificate signing requests over OpenSSL.
namespace korva::pix::certificaterequest {

struct Subject
{
    QString commonName;
    QString organization;
    QString organizationalUnit;
    QString locality;
    QString state;
    QString country;
};

// Signs a request for the key (PEM, optionally encrypted with the password, or
// DER) with SHA-512 and returns it in PEM form. Throws EPixException.
QString build(const QByteArray &privateKey, const QString &password, const Subject &subject);

} // namespace korva::pix::certificaterequest
