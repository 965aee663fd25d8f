// What each service module registers, counted on registries of its own.
#include "webservices/models/service_modules.h"
#include "webservices/soap/invokableregistry.h"
#include "webservices/soap/remotabletyperegistry.h"
#include "webservices/soap/servicesettings.h"

#include <gtest/gtest.h>

using namespace korva::webservices;

namespace {

// Tallies of what one module registers; every field except operations is copied from the
// registries' call counters.
struct Counts
{
    int interfaces = 0;
    int methodInfos = 0;
    int paramInfos = 0;
    int classes = 0;
    int arraysAndEnums = 0;
    int itemNames = 0;
    int operations = 0;
};

// Registers the named module alone on fresh registries, so the counts include no other module; an
// unknown name records a failure and returns all zeros.
Counts registerAlone(const char *name)
{
    for (const soap::ModuleDescription *module : serviceModules()) {
        if (QLatin1String(module->name) != QLatin1String(name))
            continue;
        soap::InvokableRegistry interfaces;
        soap::RemotableTypeRegistry types;
        soap::registerModule(*module, interfaces, types, soap::ServiceSettings{});
        const auto i = interfaces.calls();
        const auto t = types.calls();
        // Mapping of counters to fields: xsClasses to classes, xsInfos to arraysAndEnums,
        // externalPropNames to itemNames; operations starts at zero.
        Counts c{i.interfaces,
                 i.methodInfos,
                 i.paramInfos,
                 t.xsClasses,
                 t.xsInfos,
                 t.externalPropNames,
                 0};
        // Operations come from the interface descriptions, summed over every interface in the
        // module, not from the registries.
        for (const auto &reg : module->interfaces)
            c.operations += int(reg.iface().operations.size());
        return c;
    }
    ADD_FAILURE() << "no module " << name;
    return {};
}

} // namespace

TEST(ServiceModules, RegisterInLoadOrder)
{
    QStringList names;
    for (const soap::ModuleDescription *module : serviceModules())
        names << QLatin1String(module->name);
    // The names are compared as an ordered list, so a module that moves position fails the test
    // just as a missing one does.
    EXPECT_EQ(names,
              QStringList({"WS_CEP",
                           "U_AverbacaoSeguroATM",
                           "WSIntegracaoRavex",
                           "WSIntegracaoSafeTrace",
                           "U_RoterizacaoVisilogWS",
                           "ApisulLogProd",
                           "WSCargas",
                           "WSNFe",
                           "WSCTe",
                           "WSMDFe",
                           "InvoiceCareServices1",
                           "WS_MDE",
                           "WS_PamCard",
                           "ApisulLog"}));
}

// Modules whose every type is listed: all counts are known.
TEST(ServiceModules, FullyListedModulesRegisterTheirCounts)
{
    struct Row
    {
        const char *module;
        Counts expected;
    };
    // Values follow the field order of Counts: interfaces, methodInfos, paramInfos, classes,
    // arraysAndEnums, itemNames, operations. WS_PamCard, for example, has one interface with one
    // operation and two parameters.
    const Row rows[] = {
            {"WS_CEP", {1, 0, 0, 1, 1, 0, 9}},
            {"U_AverbacaoSeguroATM", {1, 0, 0, 0, 0, 0, 7}},
            {"WSIntegracaoRavex", {3, 0, 0, 35, 16, 6, 49}},
            {"WSIntegracaoSafeTrace", {1, 0, 0, 0, 0, 0, 1}},
            {"U_RoterizacaoVisilogWS", {1, 0, 0, 0, 0, 0, 3}},
            {"ApisulLogProd", {1, 12, 23, 88, 19, 29, 12}},
            {"InvoiceCareServices1", {1, 0, 0, 0, 2, 0, 2}},
            {"WS_MDE", {1, 0, 0, 1, 1, 0, 9}},
            {"WS_PamCard", {1, 1, 2, 2, 1, 1, 1}},
            {"ApisulLog", {1, 12, 23, 88, 19, 29, 12}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.module);
        const Counts c = registerAlone(row.module);
        EXPECT_EQ(c.interfaces, row.expected.interfaces);
        EXPECT_EQ(c.operations, row.expected.operations);
        EXPECT_EQ(c.methodInfos, row.expected.methodInfos);
        EXPECT_EQ(c.paramInfos, row.expected.paramInfos);
        EXPECT_EQ(c.classes, row.expected.classes);
        EXPECT_EQ(c.arraysAndEnums, row.expected.arraysAndEnums);
        EXPECT_EQ(c.itemNames, row.expected.itemNames);
    }
}

// The transport-management modules hold every record type their Parts count. Arrays,
// enumerations and array item names that only unpublished fields reach are missing; the
// models README accounts for each shortfall.
TEST(ServiceModules, TransportModulesRegisterTheirCounts)
{
    // A stated total and how many of that total no published field reaches; the registered number
    // is the difference.
    struct Stated
    {
        int count;
        int unreached;
    };
    struct Row
    {
        const char *module;
        int operations;
        int paramInfos;
        int recordTypes;
        Stated arraysAndEnums;
        Stated itemNames;
    };
    // For WSCargas this gives 180 - 33 = 147 arrays and enumerations and 117 - 34 = 83 item names.
    const Row rows[] = {
            {"WSCargas", 101, 187, 234, {180, 33}, {117, 34}},
            {"WSNFe", 34, 82, 87, {80, 8}, {32, 4}},
            {"WSCTe", 42, 110, 119, {111, 19}, {53, 11}},
            {"WSMDFe", 11, 28, 47, {49, 10}, {21, 4}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.module);
        const Counts c = registerAlone(row.module);
        EXPECT_EQ(c.interfaces, 1);
        EXPECT_EQ(c.operations, row.operations);
        // In these modules each operation has exactly one method info.
        EXPECT_EQ(c.methodInfos, row.operations);
        EXPECT_EQ(c.paramInfos, row.paramInfos);
        // For WSCargas, 234 record types give 468 classes.
        EXPECT_EQ(c.classes, 2 * row.recordTypes)
                << "every type class comes with its element class";
        EXPECT_EQ(c.arraysAndEnums, row.arraysAndEnums.count - row.arraysAndEnums.unreached);
        EXPECT_EQ(c.itemNames, row.itemNames.count - row.itemNames.unreached);
    }
}
