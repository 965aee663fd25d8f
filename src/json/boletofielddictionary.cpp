/*
 * Builds the one process-wide BoletoFieldDictionary from five static tables and hands it out
 * through a function-local pointer. createBoletoFieldDictionary fills ListaTitulo and
 * ListaImpressao keyed by data-set column, and ListaCedente, ListaConta and ListaConvenio keyed by
 * API field name. boletoFieldDictionary returns null before create and after release. Callers must
 * not keep pointers from the lists past releaseBoletoFieldDictionary, which destroys every entry.
 */
#include "json/boletofielddictionary.h"

#include <memory>

namespace korva::json {

namespace {

// One table row; what key means depends on which fill function reads the table.
struct Row
{
    // The data-set column for column-keyed tables, or the API field name for tables keyed by it;
    // empty in many kTitulo rows.
    const char *key;
    // The API field written for the column; left empty in the tables keyed by API name.
    const char *api;
    // How the value is written in the API's JSON.
    TJSONTipoCampo type;
};

// Rows with an empty key stand for API fields no column feeds. FieldList keeps all of them, so
// looking up "" finds only the first, TituloCodDesconto. Some rows use the API name as the column
// key, for example SacadoEnderecoPais.
const Row kTitulo[] = {
        {"LOCAL_PAGAMENTO", "TituloLocalPagamento", TJSONTipoCampo::tpString},
        {"CONTA_CORRENTE_DEFAULT", "CedenteContaNumero", TJSONTipoCampo::tpString},
        {"DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV", TJSONTipoCampo::tpString},
        {"ID_ESPECIE_COBRANCA", "CedenteConvenioNumero", TJSONTipoCampo::tpString},
        {"CODIGO_BANCO", "CedenteContaCodigoBanco", TJSONTipoCampo::tpString},
        {"CNPJ_CLIENTE", "SacadoCPFCNPJ", TJSONTipoCampo::tpString},
        {"EMAIL_FINANCEIRO", "SacadoEmail", TJSONTipoCampo::tpString},
        {"ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero", TJSONTipoCampo::tpString},
        {"BAIRRO", "SacadoEnderecoBairro", TJSONTipoCampo::tpString},
        {"CEP", "SacadoEnderecoCep", TJSONTipoCampo::tpString},
        {"CIDADE", "SacadoEnderecoCidade", TJSONTipoCampo::tpString},
        {"COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento", TJSONTipoCampo::tpString},
        {"ENDERECO", "SacadoEnderecoLogradouro", TJSONTipoCampo::tpString},
        {"SacadoEnderecoPais", "SacadoEnderecoPais", TJSONTipoCampo::tpString},
        {"UF", "SacadoEnderecoUf", TJSONTipoCampo::tpString},
        {"NOME_CLIENTE", "SacadoNome", TJSONTipoCampo::tpString},
        {"SacadoTelefone", "SacadoTelefone", TJSONTipoCampo::tpString},
        {"SacadoCelular", "SacadoCelular", TJSONTipoCampo::tpString},
        {"DATA_EMISSAO", "TituloDataEmissao", TJSONTipoCampo::tpString},
        {"DATA_VENCIMENTO", "TituloDataVencimento", TJSONTipoCampo::tpString},
        {"NUMERO_TITULO_BANCO", "TituloNossoNumero", TJSONTipoCampo::tpString},
        {"NUMERO_TITULO", "TituloNumeroDocumento", TJSONTipoCampo::tpString},
        {"VALOR", "TituloValor", TJSONTipoCampo::tpMoney},
        {"ACEITE_COBRANCA", "TituloAceite", TJSONTipoCampo::tpString},
        {"TituloDocEspecie", "TituloDocEspecie", TJSONTipoCampo::tpString},
        {"", "TituloCodDesconto", TJSONTipoCampo::tpString},
        {"DATA_DESCONTO", "TituloDataDesconto", TJSONTipoCampo::tpString},
        {"DESCONTO", "TituloValorDescontoTaxa", TJSONTipoCampo::tpString},
        {"", "TituloCodDesconto2", TJSONTipoCampo::tpString},
        {"", "TituloDataDesconto2", TJSONTipoCampo::tpString},
        {"", "TituloValorDescontoTaxa2", TJSONTipoCampo::tpString},
        {"", "TituloCodigoJuros", TJSONTipoCampo::tpString},
        {"", "TituloDataJuros", TJSONTipoCampo::tpString},
        {"", "TituloValorJuros", TJSONTipoCampo::tpString},
        {"TituloCodigoMulta", "TituloCodigoMulta", TJSONTipoCampo::tpString},
        {"TituloDataMulta", "TituloDataMulta", TJSONTipoCampo::tpString},
        {"MULTA", "TituloValorMultaTaxa", TJSONTipoCampo::tpString},
        {"CODIGO_PROTESTO", "titulocodprotesto", TJSONTipoCampo::tpString},
        {"DIAS_PROTESTO", "TituloPrazoProtesto", TJSONTipoCampo::tpString},
        {"", "TituloCodBaixaDevolucao", TJSONTipoCampo::tpString},
        {"", "TituloPrazoBaixa", TJSONTipoCampo::tpString},
        {"", "TituloSacadorAvalista", TJSONTipoCampo::tpString},
        {"", "TituloSacadorAvalistaEndereco", TJSONTipoCampo::tpString},
        {"", "TituloSacadorAvalistaCidade", TJSONTipoCampo::tpString},
        {"", "TituloSacadorAvalistaCEP", TJSONTipoCampo::tpString},
        {"", "TituloSacadorAvalistaUF", TJSONTipoCampo::tpString},
        {"", "TituloInscricaoSacadorAvalista", TJSONTipoCampo::tpString},
        {"", "TituloEmissaoBoleto", TJSONTipoCampo::tpString},
        {"", "TituloCategoria", TJSONTipoCampo::tpString},
        {"", "TituloPostagemBoleto", TJSONTipoCampo::tpString},
        {"", "TituloCodEmissaoBloqueto", TJSONTipoCampo::tpString},
        {"", "TituloOutrosAcrescimos", TJSONTipoCampo::tpString},
        {"", "TituloInformacoesAdicionais", TJSONTipoCampo::tpString},
        {"", "TituloInstrucoes", TJSONTipoCampo::tpString},
        {"", "TituloParcela", TJSONTipoCampo::tpString},
        {"", "TituloVariacaoCarteira", TJSONTipoCampo::tpString},
        {"", "TituloCodigoReferencia", TJSONTipoCampo::tpString},
        {"", "TituloTipoCobranca", TJSONTipoCampo::tpString},
        {"hibrido", "hibrido", TJSONTipoCampo::tpBoolean},
};

// A single row; its value is written as an integer.
const Row kImpressao[] = {
        {"TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", TJSONTipoCampo::tpInteger},
};

// The lists keyed by the API name carry only a type.
const Row kCedente[] = {
        {"CedenteRazaoSocial", "", TJSONTipoCampo::tpString},
        {"CedenteNomeFantasia", "", TJSONTipoCampo::tpString},
        {"CedenteCPFCNPJ", "", TJSONTipoCampo::tpString},
        {"CedenteEnderecoLogradouro", "", TJSONTipoCampo::tpString},
        {"CedenteEnderecoNumero", "", TJSONTipoCampo::tpString},
        {"CedenteEnderecoComplemento", "", TJSONTipoCampo::tpString},
        {"CedenteEnderecoBairro", "", TJSONTipoCampo::tpString},
        {"CedenteEnderecoCEP", "", TJSONTipoCampo::tpString},
        {"CedenteEnderecoCidadeIBGE", "", TJSONTipoCampo::tpString},
        {"CedenteTelefone", "", TJSONTipoCampo::tpString},
        {"CedenteEmail", "", TJSONTipoCampo::tpString},
};

// Keyed by API name like kCedente; four fields are booleans and the rest strings.
const Row kConta[] = {
        {"ContaCodigoBanco", "", TJSONTipoCampo::tpString},
        {"ContaAgencia", "", TJSONTipoCampo::tpString},
        {"ContaAgenciaDV", "", TJSONTipoCampo::tpString},
        {"ContaNumero", "", TJSONTipoCampo::tpString},
        {"ContaNumeroDV", "", TJSONTipoCampo::tpString},
        {"ContaTipo", "", TJSONTipoCampo::tpString},
        {"ContaCodigoBeneficiario", "", TJSONTipoCampo::tpString},
        {"ContaCodigoEmpresa", "", TJSONTipoCampo::tpString},
        {"ContaValidacaoAtiva", "", TJSONTipoCampo::tpBoolean},
        {"ContaImpressaoAtualizada", "", TJSONTipoCampo::tpBoolean},
};

// Keyed by API name; Conta and ConvenioDensidaDeRemessa are integers.
const Row kConvenio[] = {
        {"ConvenioNumero", "", TJSONTipoCampo::tpString},
        {"ConvenioDescricao", "", TJSONTipoCampo::tpString},
        {"ConvenioCarteira", "", TJSONTipoCampo::tpString},
        {"ConvenioEspecie", "", TJSONTipoCampo::tpString},
        {"ConvenioPadraoCNAB", "", TJSONTipoCampo::tpString},
        {"ConvenioReiniciarDiariamente", "", TJSONTipoCampo::tpBoolean},
        {"ConvenioNumeroRemessa", "", TJSONTipoCampo::tpString},
        {"ConvenioUtilizaVan", "", TJSONTipoCampo::tpBoolean},
        {"Conta", "", TJSONTipoCampo::tpInteger},
        {"ConvenioDensidaDeRemessa", "", TJSONTipoCampo::tpInteger},
        {"ConvenioApiId", "", TJSONTipoCampo::tpString},
        {"ConvenioApiKey", "", TJSONTipoCampo::tpString},
        {"ConvenioApiSecret", "", TJSONTipoCampo::tpString},
        {"ConvenioEstacao", "", TJSONTipoCampo::tpString},
        {"ConvenioNossoNumeroBanco", "", TJSONTipoCampo::tpBoolean},
};

// Lists keyed by the column store the column in the entry; lists keyed by the
// API name store neither name.
template<std::size_t N>
void fillKeyedByColumn(FieldList &list, const Row (&rows)[N])
{
    // The key is also stored as the entry's NomeColunaDataSet, so an entry found by column names
    // its own column.
    for (const Row &row : rows) {
        const QString key = QString::fromUtf8(row.key);
        list.add(key, std::make_unique<TDeDadosParaJSON>(key, QString::fromUtf8(row.api), row.type));
    }
}

template<std::size_t N>
void fillKeyedByApiName(FieldList &list, const Row (&rows)[N])
{
    // Both names in the entry are left empty: the list key is the only name, and the entry carries
    // just the type.
    for (const Row &row : rows)
        list.add(QString::fromUtf8(row.key),
                 std::make_unique<TDeDadosParaJSON>(QString(), QString(), row.type));
}

// The function-local static is created on first call and holds null until a dictionary is
// published.
std::unique_ptr<BoletoFieldDictionary> &instance()
{
    static std::unique_ptr<BoletoFieldDictionary> dictionary;
    return dictionary;
}

} // namespace

void createBoletoFieldDictionary()
{
    // A second create keeps the first dictionary and builds nothing.
    if (instance())
        return;
    // Built apart and published only after all five lists are filled, so the shared pointer never
    // shows a half-filled dictionary.
    auto dictionary = std::make_unique<BoletoFieldDictionary>();
    fillKeyedByColumn(dictionary->ListaTitulo, kTitulo);
    fillKeyedByColumn(dictionary->ListaImpressao, kImpressao);
    fillKeyedByApiName(dictionary->ListaCedente, kCedente);
    fillKeyedByApiName(dictionary->ListaConta, kConta);
    fillKeyedByApiName(dictionary->ListaConvenio, kConvenio);
    instance() = std::move(dictionary);
}

void releaseBoletoFieldDictionary()
{
    // Destroys the lists and their entries; a later create builds them afresh.
    instance().reset();
}

const BoletoFieldDictionary *boletoFieldDictionary()
{
    return instance().get();
}

} // namespace korva::json
