#pragma once

#include <QString>
#include <stdexcept>

namespace korva::pix {

// Base of every error the Pix client raises; the message is already in the
// user's language and never carries a secret.
class EPixException : public std::runtime_error
{
public:
    explicit EPixException(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {}
    QString message() const { return m_message; }
    virtual QString className() const { return QStringLiteral("EPixException"); }

private:
    QString m_message;
};

class EPixHttpException : public EPixException
{
public:
    using EPixException::EPixException;
    QString className() const override { return QStringLiteral("EPixHttpException"); }
};

class EPSPException : public EPixException
{
public:
    using EPixException::EPixException;
    QString className() const override { return QStringLiteral("EPSPException"); }
};

} // namespace korva::pix
