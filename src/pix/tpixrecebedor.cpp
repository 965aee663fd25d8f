/*
 * Setters that normalise receiver data before it goes into a payload. An invalid UF or merchant
 * category throws `EPixException` and keeps the old value.
 */
#include "pix/tpixrecebedor.h"

#include "pix/pixexception.h"
#include "pix/pixkey.h"
#include "pix/pixtext.h"

namespace korva::pix {

void TPixRecebedor::setNome(const QString &value)
{
    // Folding comes before trimming and cutting, so the 25 counts characters of the folded text.
    m_nome = text::toEmvText(value).trimmed().left(25);
}

void TPixRecebedor::setCidade(const QString &value)
{
    m_cidade = text::toEmvText(value).trimmed().left(15);
}

void TPixRecebedor::setUF(const QString &value)
{
    const QString uf = value.trimmed().toUpper();
    if (!uf.isEmpty() && !isBrazilianState(uf))
        throw EPixException(QStringLiteral("UF inválida: %1").arg(value.trimmed()));
    m_uf = uf;
}

void TPixRecebedor::setCEP(const QString &value)
{
    m_cep = text::digitsOnly(value);
}

void TPixRecebedor::setCodCategoriaComerciante(int value)
{
    // Zero means unset; any other value must lie in 100..9999, so 99 throws and 100 passes.
    if (value != 0 && (value < 100 || value > 9999))
        throw EPixException(QStringLiteral("MCC fora da Faixa, 0100-9999"));
    m_codCategoriaComerciante = value;
}

} // namespace korva::pix
