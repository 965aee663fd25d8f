/*
 * Constructs a mapping entry by storing the column name, API name and JSON type as given.
 */
#include "json/tdedadosparajson.h"

namespace korva::json {

TDeDadosParaJSON::TDeDadosParaJSON(const QString &nomeColunaDataSet,
                                   const QString &nomeColunaAPI,
                                   TJSONTipoCampo tipoDoCampoJSON)
    : m_nomeColunaDataSet(nomeColunaDataSet)
    , m_nomeColunaAPI(nomeColunaAPI)
    , m_tipoDoCampoJSON(tipoDoCampoJSON)
{}

} // namespace korva::json
