#include "webservices/soap/txsdecimal.h"

#include "webservices/soap/soaperror.h"

#include <QRegularExpression>

namespace korva::webservices::soap {

TXSDecimal::TXSDecimal(const QString &text)
    : m_text(text.trimmed())
{
    if (!isValid(m_text))
        throw SoapError(QStringLiteral("Invalid decimal value \"%1\"").arg(text));
}

bool TXSDecimal::isValid(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)$)"));
    return pattern.match(text).hasMatch();
}

} // namespace korva::webservices::soap
