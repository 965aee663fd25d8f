#pragma once

#include <QString>

#include <stdexcept>

namespace korva::webservices::soap {

// The one exception type of the SOAP runtime: bad XML, a refused document, a value
// that does not fit its type, a transport failure.
class SoapError : public std::runtime_error
{
public:
    explicit SoapError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {}

    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace korva::webservices::soap
