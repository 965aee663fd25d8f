/*
 * Checks the shared boleto field dictionary, whose lists map a key to an entry with
 * NomeColunaDataSet, NomeColunaAPI and a JSON type. The tests pin each list's size and order,
 * case-insensitive lookup by key, the create and release lifecycle of the single shared instance,
 * and how a hand-built FieldList treats duplicate keys. The fixture creates the dictionary before
 * each TEST_F and releases it after; the lifecycle and FieldList tests run without the fixture.
 */
#include "json/boletofielddictionary.h"

#include <gtest/gtest.h>

using namespace korva::json;

namespace {

class BoletoFieldDictionaryTest : public ::testing::Test
{
protected:
    void SetUp() override { createBoletoFieldDictionary(); }
    // Releasing here matters because the lifecycle test expects boletoFieldDictionary() to be null
    // when it starts.
    void TearDown() override { releaseBoletoFieldDictionary(); }
    // Dereferences without a check, so it is only valid between SetUp and TearDown.
    const BoletoFieldDictionary &dictionary() { return *boletoFieldDictionary(); }
};

TEST_F(BoletoFieldDictionaryTest, listsHoldTheirEntriesInOrder)
{
    // Lists keep their order, so index 58 below is the last of ListaTitulo's 59 entries.
    EXPECT_EQ(dictionary().ListaTitulo.count(), 59);
    EXPECT_EQ(dictionary().ListaImpressao.count(), 1);
    EXPECT_EQ(dictionary().ListaCedente.count(), 11);
    EXPECT_EQ(dictionary().ListaConta.count(), 10);
    EXPECT_EQ(dictionary().ListaConvenio.count(), 15);

    const FieldList &titulo = dictionary().ListaTitulo;
    EXPECT_EQ(titulo.keyAt(0), "LOCAL_PAGAMENTO");
    EXPECT_EQ(titulo.at(0).NomeColunaAPI(), "TituloLocalPagamento");
    EXPECT_EQ(titulo.keyAt(58), "hibrido");
    EXPECT_EQ(titulo.at(58).TipoDoCampoJSON(), TJSONTipoCampo::tpBoolean);
    EXPECT_EQ(dictionary().ListaConvenio.keyAt(14), "ConvenioNossoNumeroBanco");
}

// One lookup row: the key to search, where it must be found, and the name and type of the entry
// found there.
struct Lookup
{
    const char *key;
    int expectedIndex; // zero-based
    const char *apiName;
    TJSONTipoCampo type;
};

TEST_F(BoletoFieldDictionaryTest, lookupIgnoresCaseAndReturnsTheFirstMatch)
{
    // The upper- and lower-case spellings of the same key both resolve to index 27, which shows
    // that matching ignores case.
    const Lookup cases[] = {
            {"DESCONTO", 27, "TituloValorDescontoTaxa", TJSONTipoCampo::tpString},
            {"desconto", 27, "TituloValorDescontoTaxa", TJSONTipoCampo::tpString},
            {"", 25, "TituloCodDesconto", TJSONTipoCampo::tpString},
            {"CODIGO_PROTESTO", 37, "titulocodprotesto", TJSONTipoCampo::tpString},
            {"Valor", 22, "TituloValor", TJSONTipoCampo::tpMoney},
            {"HIBRIDO", 58, "hibrido", TJSONTipoCampo::tpBoolean},
    };
    for (const Lookup &c : cases) {
        SCOPED_TRACE(c.key);
        const FieldList &titulo = dictionary().ListaTitulo;
        // ASSERT returns from the whole test, so the first failing row ends the loop; SCOPED_TRACE
        // names that row.
        ASSERT_EQ(titulo.indexOf(c.key), c.expectedIndex);
        const TDeDadosParaJSON *entry = titulo.find(c.key);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->NomeColunaAPI(), c.apiName);
        EXPECT_EQ(entry->TipoDoCampoJSON(), c.type);
    }
    // An unknown key yields nullptr rather than an exception.
    EXPECT_EQ(dictionary().ListaTitulo.find("NAO_EXISTE"), nullptr);
}

TEST_F(BoletoFieldDictionaryTest, listsKeyedByApiNameCarryOnlyTheType)
{
    const TDeDadosParaJSON *impressao = dictionary().ListaImpressao.find(
            "tipo_impressao_plugboleto");
    ASSERT_NE(impressao, nullptr);
    EXPECT_EQ(impressao->NomeColunaAPI(), "TipoImpressao");
    EXPECT_EQ(impressao->TipoDoCampoJSON(), TJSONTipoCampo::tpInteger);

    const TDeDadosParaJSON *conta = dictionary().ListaConvenio.find("conta");
    ASSERT_NE(conta, nullptr);
    // This entry in ListaConvenio has both column names empty; only its type is kept.
    EXPECT_TRUE(conta->NomeColunaDataSet().isEmpty());
    EXPECT_TRUE(conta->NomeColunaAPI().isEmpty());
    EXPECT_EQ(conta->TipoDoCampoJSON(), TJSONTipoCampo::tpInteger);
    EXPECT_EQ(dictionary().ListaConta.find("ContaValidacaoAtiva")->TipoDoCampoJSON(),
              TJSONTipoCampo::tpBoolean);
    EXPECT_EQ(dictionary().ListaCedente.find("CedenteEmail")->TipoDoCampoJSON(),
              TJSONTipoCampo::tpString);
}

// Runs without the fixture, so no instance exists at first. A second create keeps the same
// pointer, and a second release with nothing left must not crash.
TEST(BoletoFieldDictionaryLifecycle, existsOnlyBetweenCreateAndRelease)
{
    EXPECT_EQ(boletoFieldDictionary(), nullptr);
    createBoletoFieldDictionary();
    const BoletoFieldDictionary *first = boletoFieldDictionary();
    ASSERT_NE(first, nullptr);
    createBoletoFieldDictionary();
    EXPECT_EQ(boletoFieldDictionary(), first);
    releaseBoletoFieldDictionary();
    EXPECT_EQ(boletoFieldDictionary(), nullptr);
    releaseBoletoFieldDictionary();
}

// add accepts a key that differs only in case. find then returns the first entry added for either
// spelling, which is why both lookups give "first".
TEST(FieldListTest, duplicateKeysKeepInsertionOrder)
{
    FieldList list;
    list.add("A", std::make_unique<TDeDadosParaJSON>("A", "first", TJSONTipoCampo::tpString));
    list.add("a", std::make_unique<TDeDadosParaJSON>("a", "second", TJSONTipoCampo::tpDate));
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.find("A")->NomeColunaAPI(), "first");
    EXPECT_EQ(list.find("a")->NomeColunaAPI(), "first");
}

} // namespace
