/*
 * Validates the lexical form of an xsd:decimal on construction; the trimmed text is stored as the
 * value and the error quotes the untrimmed input.
 */
#include "webservices/soap/txsdecimal.h"

#include "webservices/soap/soaperror.h"

namespace korva::webservices::soap {

TXSDecimal::TXSDecimal(const QString &text)
    : m_text(text.trimmed())
{
    if (!isValid(m_text))
        throw SoapError(QStringLiteral("Invalid decimal value \"%1\"").arg(text));
}

bool TXSDecimal::isValid(const QString &text)
{
    // [+-]? digits with at most one point, and at least one digit
    qsizetype i = 0;
    // Accepts "+.5" and "1." but refuses ".", "" and "1.2.3".
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9')
            digits = true;
        else if (c == u'.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

} // namespace korva::webservices::soap
