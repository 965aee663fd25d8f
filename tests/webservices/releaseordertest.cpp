// A record releases its arrays of records (elements in index order) before the
// nested records, and takes over what is written into it.
#include "webservices/models/wscargas.h"

#include <gtest/gtest.h>

using namespace korva::webservices;

namespace {

// Filled by the destructors of Traced objects in the order they run; each test clears it first.
QStringList released;

// Subclasses a record type so that deleting it through the owning record appends its tag; Base
// needs a virtual destructor for the override.
template<typename Base>
class Traced : public Base
{
public:
    explicit Traced(QString tag)
        : m_tag(std::move(tag))
    {}
    ~Traced() override { released << m_tag; }

private:
    QString m_tag;
};

} // namespace

TEST(ReleaseOrder, ArraysElementByElementThenNestedRecords)
{
    released.clear();
    {
        WSCargas::Carga4 carga;
        carga.setTransportador(new Traced<WSCargas::Empresa3>("Transportador"));
        carga.setVeiculo(new Traced<WSCargas::Veiculo4>("Veiculo"));
        WSCargas::ArrayOfMotorista2 motoristas;
        for (int i = 0; i < 3; ++i)
            motoristas.append(
                    new Traced<WSCargas::Motorista6>(QStringLiteral("Motorista %1").arg(i)));
        // The array is moved in, and from then on the record owns its elements.
        carga.setMotoristas(std::move(motoristas));
        WSCargas::ArrayOfPedido pedidos; // WebService.Carga keeps the default array name
        pedidos.append(new Traced<WSCargas::Pedido7>("Pedido 0"));
        carga.setPedidos(std::move(pedidos));
    }
    EXPECT_EQ(released,
              QStringList({"Motorista 0",
                           "Motorista 1",
                           "Motorista 2",
                           "Pedido 0",
                           "Transportador",
                           "Veiculo"}));
}

TEST(ReleaseOrder, WritingANewObjectReleasesTheOldOne)
{
    released.clear();
    WSCargas::Carga4 carga;
    carga.setVeiculo(new Traced<WSCargas::Veiculo4>("first"));
    // Writing a second object releases the first at once; the second stays owned by carga until
    // the test ends, so it is not in the list yet.
    carga.setVeiculo(new Traced<WSCargas::Veiculo4>("second"));
    EXPECT_EQ(released, QStringList{"first"});
}
