#pragma once

#include <QString>

namespace korva::pix {

// The receiver of a Pix as it goes into a BR Code: names are folded to the
// payload's character set (accents removed), trimmed and cut to its limits when set.
class TPixRecebedor
{
public:
    QString Nome() const { return m_nome; }
    QString Cidade() const { return m_cidade; }
    QString UF() const { return m_uf; }
    QString CEP() const { return m_cep; }
    int CodCategoriaComerciante() const { return m_codCategoriaComerciante; }

    void setNome(const QString &value);
    void setCidade(const QString &value);
    void setUF(const QString &value);
    void setCEP(const QString &value);
    void setCodCategoriaComerciante(int value);

private:
    QString m_nome;
    QString m_cidade;
    QString m_uf;
    QString m_cep;
    int m_codCategoriaComerciante = 0;
};

} // namespace korva::pix
