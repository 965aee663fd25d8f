// Records on the wire: presence flags, required elements, arrays and their item names.
#include "recordxml.h"
#include "xmltree.h"

#include "webservices/models/ws_cep.h"
#include "webservices/models/ws_mde.h"
#include "webservices/models/ws_pamcard.h"
#include "webservices/models/wscargas.h"
#include "webservices/registration.h"
#include "webservices/soap/soaperror.h"

#include <gtest/gtest.h>

using namespace korva::webservices;

namespace {

// Base of the data-contract namespaces; each test appends the dotted namespace of the element's
// type to it.
const QString Dc = QStringLiteral("http://schemas.datacontract.org/2004/07/");
const QString Arrays = QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/Arrays");
// Key of the nil attribute in the "{namespace}local" form that XmlNode uses for attribute names.
const QString Nil = QStringLiteral("{http://www.w3.org/2001/XMLSchema-instance}nil");

class Serialization : public ::testing::Test
{
protected:
    // Registers the service modules before every test, so each test starts with them registered
    // whatever order the tests run in.
    void SetUp() override { registerServiceModules(); }
    // Serializes a record and parses it back into a tree, so the checks ignore prefixes and
    // whitespace between elements.
    static XmlNode tree(const soap::TRemotable &record)
    {
        return parseXmlTree(recordToXml(&record));
    }
};

} // namespace

TEST_F(Serialization, OptionalPropertiesTravelExactlyWhenWritten)
{
    WSCargas::CargaIntegracao2 carga;
    // A record with no property written serializes to a root with no child elements at all.
    EXPECT_TRUE(tree(carga).children.isEmpty());

    carga.setNumeroCarga(QStringLiteral("C-1"));
    XmlNode root = tree(carga);
    ASSERT_EQ(root.childNames(), QStringList{"NumeroCarga"});
    EXPECT_EQ(root.children[0].ns, Dc + "Dominio.ObjetosDeValor.WebService.Carga");
    EXPECT_EQ(root.children[0].text, "C-1");

    // Default values written on purpose are sent all the same, in declaration order.
    carga.setCFOP(0);
    carga.setAntecipacaoICMS(false);
    carga.setAdicional1(QString());
    root = tree(carga);
    EXPECT_EQ(root.childNames(),
              QStringList({"Adicional1", "AntecipacaoICMS", "CFOP", "NumeroCarga"}));
    EXPECT_EQ(root.child("CFOP")->text, "0");
    EXPECT_EQ(root.child("AntecipacaoICMS")->text, "false");
}

TEST_F(Serialization, BookingAlwaysCarriesItsEightElements)
{
    // Nothing is written, yet all eight elements appear: the numeric mode as "0" and the unset
    // Status and Reference as xsi:nil="true".
    WSCargas::Booking2 booking;
    const XmlNode root = tree(booking);
    EXPECT_EQ(root.childNames(),
              QStringList({"ProtocolReferenceIntegration",
                           "ClientReference",
                           "Reference",
                           "ModeOfTransport",
                           "TypeOfTransport",
                           "Status",
                           "Portage",
                           "Container"}));
    EXPECT_EQ(root.child("ModeOfTransport")->text, "0");
    EXPECT_EQ(root.child("Status")->attributes.value(Nil), "true");
    EXPECT_EQ(root.child("Reference")->attributes.value(Nil), "true");
}

TEST_F(Serialization, WrapperPayloadOnlyWhenWritten)
{
    // With only Status written, Objeto is absent; once written, even as false, it appears and is
    // listed ahead of Status.
    WSCargas::RetornoOfboolean2 answer;
    answer.setStatus(true);
    EXPECT_EQ(tree(answer).childNames(), QStringList{"Status"});
    answer.setObjeto(false);
    const XmlNode root = tree(answer);
    EXPECT_EQ(root.childNames(), QStringList({"Objeto", "Status"}));
    EXPECT_EQ(root.child("Objeto")->text, "false");
}

TEST_F(Serialization, IntegerPagesUseTheSerializationArraysNamespace)
{
    WSCargas::PaginacaoOfint2 page;
    page.setItens({7, 8});
    page.setNumeroTotalDeRegistro(2);
    const XmlNode root = tree(page);
    // The Itens container takes the record's namespace, while each item is named "int" in the
    // Serialization Arrays namespace.
    const XmlNode *items = root.child("Itens");
    ASSERT_TRUE(items);
    EXPECT_EQ(items->ns, Dc + "SGT.WebService");
    ASSERT_EQ(items->childNames(), QStringList({"int", "int"}));
    EXPECT_EQ(items->children[0].ns, Arrays);
    EXPECT_EQ(items->children[1].text, "8");
}

TEST_F(Serialization, PamCardFieldsRepeatWithoutWrapper)
{
    WS_PamCard::requestTO request;
    request.setcontext(QStringLiteral("FindCard"));
    WS_PamCard::responseTO fields;
    for (const char *key : {"viagem.id", "viagem.cartao"}) {
        // Each field is allocated with new, appended to the list, and the list is moved into the
        // request.
        auto *field = new WS_PamCard::fieldTO;
        field->setkey(QLatin1String(key));
        field->setvalue(QStringLiteral("1"));
        fields.append(field);
    }
    request.setfields(std::move(fields));
    const XmlNode root = tree(request);
    // The two fields repeat directly under the root with no wrapping array element, and no child
    // carries a namespace.
    EXPECT_EQ(root.childNames(), QStringList({"context", "fields", "fields"}));
    for (const XmlNode &child : root.children)
        EXPECT_EQ(child.ns, QString()) << "unqualified";
    EXPECT_EQ(root.children[2].childNames(), QStringList({"key", "value"}));
    EXPECT_EQ(root.children[2].child("key")->text, "viagem.cartao");

    // Reading the output back keeps both the order of the repeated fields and the context string.
    const auto back = recordFromXml<WS_PamCard::requestTO>(recordToXml(&request));
    ASSERT_EQ(back->fields().size(), 2);
    EXPECT_EQ(back->fields()[1]->key(), "viagem.cartao");
    EXPECT_EQ(back->context(), "FindCard");
}

TEST_F(Serialization, RpcRecordsAlwaysCarryEveryField)
{
    WS_CEP::CepStruct cep;
    // RPC-style records send every field even when none is written: six for the CEP record,
    // fourteen for the NFe record with nnf as "0".
    EXPECT_EQ(tree(cep).childNames(),
              QStringList({"cod_munic", "cep", "endereco", "uf", "nome_munic", "bairro"}));
    WS_MDE::NFeStruct nfe;
    const XmlNode root = tree(nfe);
    EXPECT_EQ(root.children.size(), 14);
    EXPECT_EQ(root.child("nnf")->text, "0");
}

TEST_F(Serialization, NestedRecordsAndArraysReadBackAsWritten)
{
    WSCargas::CargaIntegracao2 carga;
    carga.setNumeroCarga(QStringLiteral("Ação 1"));
    // 9000000000 is above the 32-bit range, and the decimal has more digits than a double keeps,
    // so both check that the read-back is exact.
    carga.setProtocoloCotacao(Q_INT64_C(9000000000));
    carga.setCubagemTotal(new soap::TXSDecimal(QStringLiteral("12345678901234567890.125")));
    carga.setTipoPedido(WSCargas::TipoPedido::Reentrega);
    carga.setLacres({QStringLiteral("L1"), QStringLiteral("L2")});
    carga.setDiasRestricaoEntrega({int(WSCargas::DiaSemana::Terca)});
    WSCargas::ArrayOfNotaFiscal2 notas;
    for (int i = 0; i < 3; ++i) {
        auto *nota = new WSCargas::NotaFiscal5;
        nota->setNumero(i + 1);
        nota->setChave(QStringLiteral("352401%1").arg(i));
        notas.append(nota);
    }
    carga.setNotasFiscais(std::move(notas));
    auto *destinatario = new WSCargas::Pessoa2;
    destinatario->setTipoPessoa(WSCargas::TipoPessoa::Juridica);
    carga.setDestinatario(destinatario);

    const QByteArray xml = recordToXml(&carga);
    const auto back = recordFromXml<WSCargas::CargaIntegracao2>(xml);
    EXPECT_EQ(back->NumeroCarga(), "Ação 1");
    EXPECT_EQ(back->ProtocoloCotacao(), Q_INT64_C(9000000000));
    EXPECT_EQ(back->CubagemTotal()->text(), "12345678901234567890.125");
    EXPECT_EQ(back->TipoPedido(), WSCargas::TipoPedido::Reentrega);
    ASSERT_EQ(back->NotasFiscais().size(), 3);
    EXPECT_EQ(back->NotasFiscais()[2]->Numero(), 3);
    EXPECT_EQ(back->Destinatario()->TipoPessoa(), WSCargas::TipoPessoa::Juridica);
    // Serializing the record that was read back gives the same tree as the first output.
    EXPECT_EQ(parseXmlTree(recordToXml(back.get())), parseXmlTree(xml));
    // Item names come from the array type: strings as "string", and NotaFiscal5 records as
    // "NotaFiscal" rather than the class name.
    EXPECT_EQ(parseXmlTree(xml).child("Lacres")->childNames(), QStringList({"string", "string"}));
    EXPECT_EQ(parseXmlTree(xml).child("NotasFiscais")->childNames(),
              QStringList({"NotaFiscal", "NotaFiscal", "NotaFiscal"}));
}

TEST_F(Serialization, ValuesThatDoNotFitTheirTypeAreRefusedClearly)
{
    struct Row
    {
        const char *xml;
        const char *message;
    };
    // Each row is one kind of bad value, paired with what the message must contain: the element
    // name, the offending text, or "Invalid XML" for truncated input.
    const Row rows[] = {
            {"<root xmlns:a='x'><CFOP>12a</CFOP></root>", "CFOP"},
            {"<root><CubagemTotal>1,5</CubagemTotal></root>", "1,5"},
            {"<root><AntecipacaoICMS>yes</AntecipacaoICMS></root>", "AntecipacaoICMS"},
            {"<root><NumeroCarga>open", "Invalid XML"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.xml);
        WSCargas::CargaIntegracao2 carga;
        try {
            readRecordXml(row.xml, carga);
            // Reached only when readRecordXml returns instead of throwing.
            ADD_FAILURE() << "accepted";
        } catch (const soap::SoapError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(row.message)))
                    << e.message().toStdString();
        }
    }
}
