#pragma once

#include <QString>

namespace korva::webservices::soap {

// An xsd:decimal kept in its lexical form, so no digit is lost to floating point.
class TXSDecimal
{
public:
    TXSDecimal() = default;
    // Throws SoapError when the text is not a decimal number.
    explicit TXSDecimal(const QString &text);

    const QString &text() const { return m_text; }
    double toDouble() const { return m_text.toDouble(); }

    static bool isValid(const QString &text);

private:
    QString m_text = QStringLiteral("0");
};

} // namespace korva::webservices::soap
