#pragma once

#include <QDateTime>
#include <QString>

namespace korva::webservices::soap {

// An xsd:dateTime. Values without zone stay local-less (Qt::LocalTime is never assumed
// on the wire): what was read is written back unchanged.
class TXSDateTime
{
public:
    TXSDateTime() = default;
    explicit TXSDateTime(const QDateTime &value);
    // Throws SoapError when the text is not an xsd:dateTime.
    static TXSDateTime fromXml(const QString &text);

    const QDateTime &asDateTime() const { return m_value; }
    QString toXml() const;

private:
    QDateTime m_value;
};

} // namespace korva::webservices::soap
