#pragma once

#include "json/fieldlist.h"

namespace korva::json {

// The five lists relating boleto data-set columns to the boleto-registration API.
struct BoletoFieldDictionary
{
    FieldList ListaTitulo;    // keyed by the data-set column
    FieldList ListaImpressao; // keyed by the data-set column
    FieldList ListaCedente;   // keyed by the API field name
    FieldList ListaConta;     // keyed by the API field name
    FieldList ListaConvenio;  // keyed by the API field name
};

// Built when the module loads and released when it unloads; the plug-in's
// load and unload steps call these two. Creating twice keeps the first build.
void createBoletoFieldDictionary();
void releaseBoletoFieldDictionary();

// The dictionary while the module is loaded, null otherwise.
const BoletoFieldDictionary *boletoFieldDictionary();

} // namespace korva::json
