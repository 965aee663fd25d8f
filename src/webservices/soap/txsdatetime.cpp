#include "webservices/soap/txsdatetime.h"

#include "webservices/soap/soaperror.h"

namespace korva::webservices::soap {

TXSDateTime::TXSDateTime(const QDateTime &value)
    : m_value(value)
{
}

TXSDateTime TXSDateTime::fromXml(const QString &text)
{
    const QDateTime value = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!value.isValid())
        throw SoapError(QStringLiteral("Invalid dateTime value \"%1\"").arg(text));
    return TXSDateTime(value);
}

QString TXSDateTime::toXml() const
{
    return m_value.toString(Qt::ISODateWithMs);
}

} // namespace korva::webservices::soap
