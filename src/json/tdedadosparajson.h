#pragma once

#include <QString>

namespace korva::json {

// How a value is to be written in the API's JSON.
enum class TJSONTipoCampo {
    tpString,
    tpNumeric,
    tpInteger,
    tpBoolean,
    tpDate,
    tpDateTime,
    tpMoney
};

// One mapping entry between a data-set column and an API field.
class TDeDadosParaJSON
{
public:
    TDeDadosParaJSON(const QString &nomeColunaDataSet,
                     const QString &nomeColunaAPI,
                     TJSONTipoCampo tipoDoCampoJSON);

    QString NomeColunaDataSet() const { return m_nomeColunaDataSet; }
    QString NomeColunaAPI() const { return m_nomeColunaAPI; }
    TJSONTipoCampo TipoDoCampoJSON() const { return m_tipoDoCampoJSON; }

    void setNomeColunaDataSet(const QString &value) { m_nomeColunaDataSet = value; }
    void setNomeColunaAPI(const QString &value) { m_nomeColunaAPI = value; }
    void setTipoDoCampoJSON(TJSONTipoCampo value) { m_tipoDoCampoJSON = value; }

private:
    QString m_nomeColunaDataSet;
    QString m_nomeColunaAPI;
    TJSONTipoCampo m_tipoDoCampoJSON;
};

} // namespace korva::json
