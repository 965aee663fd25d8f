// Registration of the fourteen service modules and (de)serialisation of a large load,
// each beside a baseline measured in the same run.
#include "webservices/models/service_modules.h"
#include "webservices/models/wscargas.h"
#include "webservices/registration.h"
#include "webservices/soap/invokableregistry.h"
#include "webservices/soap/registries.h"
#include "webservices/soap/remotabletyperegistry.h"
#include "webservices/soap/servicesettings.h"
#include "webservices/soap/soapclient.h"
#include "webservices/soap/xmlvaluewriter.h"

#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

using namespace korva::webservices;

namespace {

// Both the serialising benchmark and the raw-write baseline loop this many times, so their ratio
// compares the same number of invoice elements.
constexpr int NotaCount = 1000;

// All modules share one default ServiceSettings. The callers pass fresh registries, so each pass
// measures registration from empty.
void registerAll(soap::InvokableRegistry &interfaces, soap::RemotableTypeRegistry &types)
{
    const soap::ServiceSettings settings;
    for (const soap::ModuleDescription *module : serviceModules())
        soap::registerModule(*module, interfaces, types, settings);
}

// Runs one full registration outside any timing and adds up the call counters of both registries.
// The total sizes the hash baseline and is shown as a counter.
int totalRegistrations()
{
    soap::InvokableRegistry interfaces;
    soap::RemotableTypeRegistry types;
    registerAll(interfaces, types);
    const auto i = interfaces.calls();
    const auto t = types.calls();
    return i.interfaces + i.methodInfos + i.paramInfos + t.xsClasses + t.xsInfos
           + t.externalPropNames;
}

void BM_RegisterAllModules(benchmark::State &state)
{
    // Fresh registries in each iteration, so nothing registered in an earlier pass is already
    // present. DoNotOptimize on entryCount keeps the work from being dropped.
    for (auto _ : state) {
        soap::InvokableRegistry interfaces;
        soap::RemotableTypeRegistry types;
        registerAll(interfaces, types);
        benchmark::DoNotOptimize(types.entryCount());
    }
    // The counter is filled after the timed loop, so its extra registration is not measured.
    state.counters["registrations"] = totalRegistrations();
}

void BM_RegisterCargoModuleOnly(benchmark::State &state)
{
    // Only the cargo module is registered, to show its share of the full registration.
    const soap::ModuleDescription &cargas = WSCargas::description();
    const soap::ServiceSettings settings;
    for (auto _ : state) {
        soap::InvokableRegistry interfaces;
        soap::RemotableTypeRegistry types;
        soap::registerModule(cargas, interfaces, types, settings);
        benchmark::DoNotOptimize(types.entryCount());
    }
}

// Baseline: filling a plain hash with as many string-keyed entries as the modules register.
void BM_BaselineHashFillSameSize(benchmark::State &state)
{
    // Computed once before the loop. With N registrations, each pass inserts N keys, from Type0 to
    // Type(N-1). Formatting each key with arg is timed as part of the baseline.
    const int count = totalRegistrations();
    for (auto _ : state) {
        QHash<QString, int> map;
        for (int i = 0; i < count; ++i)
            map.insert(QStringLiteral("http://schemas.datacontract.org/2004/07/Type%1").arg(i), i);
        benchmark::DoNotOptimize(map.size());
    }
    state.counters["entries"] = count;
}

// Builds one load with NotaCount invoices. Invoice i has number i+1, series "1", the fixed key
// prefix followed by i zero-padded to 9 digits, a decimal value and an issue date. For example, i
// = 7 gives number 8 and a key ending in 000000007.
std::unique_ptr<WSCargas::CargaIntegracao2> largeLoad()
{
    auto carga = std::make_unique<WSCargas::CargaIntegracao2>();
    carga->setNumeroCarga(QStringLiteral("CARGA-0001"));
    WSCargas::ArrayOfNotaFiscal2 notas;
    for (int i = 0; i < NotaCount; ++i) {
        auto *nota = new WSCargas::NotaFiscal5;
        nota->setNumero(i + 1);
        nota->setSerie(QStringLiteral("1"));
        nota->setChave(
                QStringLiteral("3524010000000000000055001%1").arg(i, 9, 10, QLatin1Char('0')));
        nota->setValor(new soap::TXSDecimal(QStringLiteral("1534.27")));
        nota->setDataEmissao(QStringLiteral("2024-01-15T10:00:00"));
        notas.append(nota);
    }
    // The filled array is moved into the load, not copied.
    carga->setNotasFiscais(std::move(notas));
    return carga;
}

// Writes one record as the element cargaIntegracao in literal style, looking types up in the
// global RemTypeRegistry. writeValue receives the address of the record pointer.
QByteArray writeRecord(const soap::TRemotable *record)
{
    QByteArray xml;
    QXmlStreamWriter out(&xml);
    out.writeStartDocument();
    soap::XmlValueWriter values(out, soap::RemTypeRegistry(), soap::XmlValueWriter::Style::Literal);
    values.writeValue({}, QStringLiteral("cargaIntegracao"), soap::ValueKind::Record, {}, &record, 0);
    out.writeEndDocument();
    return xml;
}

void BM_SerialiseCargaWith1000Notas(benchmark::State &state)
{
    // Fills the global registries before any writing, since writeRecord hands RemTypeRegistry() to
    // the writer. The load is built outside the timed loop.
    registerServiceModules();
    const auto carga = largeLoad();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray xml = writeRecord(carga.get());
        // Only the last iteration's size is kept; every pass writes the same bytes.
        bytes = xml.size();
        benchmark::DoNotOptimize(xml.data());
    }
    state.counters["bytes"] = double(bytes);
}

// Baseline: QXmlStreamWriter writing the same elements directly.
void BM_BaselineRawWriteSameElements(benchmark::State &state)
{
    // The same elements and texts as largeLoad produces, written with plain QXmlStreamWriter calls
    // under the two namespace URIs.
    const QString cargaNs = QStringLiteral(
            "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga");
    const QString nfeNs = QStringLiteral(
            "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.NFe");
    for (auto _ : state) {
        QByteArray xml;
        QXmlStreamWriter out(&xml);
        out.writeStartDocument();
        out.writeStartElement(QStringLiteral("cargaIntegracao"));
        out.writeStartElement(cargaNs, QStringLiteral("NotasFiscais"));
        for (int i = 0; i < NotaCount; ++i) {
            out.writeStartElement(nfeNs, QStringLiteral("NotaFiscal"));
            out.writeTextElement(nfeNs,
                                 QStringLiteral("Chave"),
                                 QStringLiteral("3524010000000000000055001%1")
                                         .arg(i, 9, 10, QLatin1Char('0')));
            out.writeTextElement(nfeNs,
                                 QStringLiteral("DataEmissao"),
                                 QStringLiteral("2024-01-15T10:00:00"));
            out.writeTextElement(nfeNs, QStringLiteral("Numero"), QString::number(i + 1));
            out.writeTextElement(nfeNs, QStringLiteral("Serie"), QStringLiteral("1"));
            out.writeTextElement(nfeNs, QStringLiteral("Valor"), QStringLiteral("1534.27"));
            out.writeEndElement();
        }
        // NotasFiscais is closed before NumeroCarga is written as its sibling.
        out.writeEndElement();
        out.writeTextElement(cargaNs, QStringLiteral("NumeroCarga"), QStringLiteral("CARGA-0001"));
        out.writeEndElement();
        out.writeEndDocument();
        benchmark::DoNotOptimize(xml.data());
    }
}

// The answer of BuscarCarga: one load with its 1,000 invoices, as the cargo endpoint sends it.
QByteArray cargaAnswer()
{
    // Registration must come first, because the record is written through the global type
    // registry.
    registerServiceModules();
    WSCargas::RetornoOfArrayOfCargaIntegracaoVQbIXuKl2 answer;
    WSCargas::ArrayOfCargaIntegracao cargas;
    // release hands the raw load pointer to the array, so the unique_ptr no longer deletes it.
    cargas.append(largeLoad().release());
    answer.setObjeto(std::move(cargas));
    answer.setStatus(true);
    answer.setCodigoMensagem(0);
    answer.setDataRetorno(QStringLiteral("15/01/2024 10:00:00"));
    QByteArray xml;
    QXmlStreamWriter out(&xml);
    out.writeStartDocument();
    const QString envelope = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
    out.writeStartElement(envelope, QStringLiteral("Envelope"));
    out.writeStartElement(envelope, QStringLiteral("Body"));
    out.writeStartElement(QStringLiteral("http://tempuri.org/"),
                          QStringLiteral("BuscarCargaResponse"));
    soap::XmlValueWriter values(out, soap::RemTypeRegistry(), soap::XmlValueWriter::Style::Literal);
    const soap::TRemotable *record = &answer;
    values.writeValue(QStringLiteral("http://tempuri.org/"),
                      QStringLiteral("BuscarCargaResult"),
                      soap::ValueKind::Record,
                      {},
                      &record,
                      0);
    // writeEndDocument also closes the still-open BuscarCargaResponse, Body and Envelope elements.
    out.writeEndDocument();
    return xml;
}

void BM_ParseCargaAnswerWith1000Notas(benchmark::State &state)
{
    // The answer is built once, so only the parsing is timed.
    const QByteArray xml = cargaAnswer();
    const soap::SoapClient cargas(WSCargas::info::ICargas(),
                                  soap::InvRegistry(),
                                  soap::RemTypeRegistry());
    for (auto _ : state) {
        const auto answer = cargas.readRecordResponse<
                WSCargas::RetornoOfArrayOfCargaIntegracaoVQbIXuKl2>(xml,
                                                                    QStringLiteral("BuscarCarga"));
        // Indexing Objeto()[0] relies on cargaAnswer writing exactly one load.
        benchmark::DoNotOptimize(answer->Objeto()[0]->NotasFiscais().size());
    }
    state.counters["bytes"] = double(xml.size());
}

// Baseline: QXmlStreamReader reading the same answer token by token, keeping the texts.
void BM_BaselineRawReadSameAnswer(benchmark::State &state)
{
    const QByteArray xml = cargaAnswer();
    for (auto _ : state) {
        QXmlStreamReader in(xml);
        qsizetype texts = 0;
        while (!in.atEnd()) {
            in.readNext();
            if (in.isCharacters())
                texts += in.text().toString().size();
        }
        benchmark::DoNotOptimize(texts);
    }
}

// Prints each figure beside its baseline once the run ends. CPU time, since the
// machine is shared and wall time counts the other tenants.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Tabular output puts the counters in columns of their own.
    RatioReporter()
        : ConsoleReporter(OO_Tabular)
    {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // Keyed by benchmark name. Later runs with the same name overwrite earlier ones. The CPU
        // time is adjusted to the unit set at registration.
        for (const Run &run : runs)
            m_cpuTimes[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // Each measured benchmark is paired with the baseline that does comparable raw work.
        const char *const pairs[][2] = {
                {"BM_RegisterAllModules", "BM_BaselineHashFillSameSize"},
                {"BM_SerialiseCargaWith1000Notas", "BM_BaselineRawWriteSameElements"},
                {"BM_ParseCargaAnswerWith1000Notas", "BM_BaselineRawReadSameAnswer"},
        };
        for (const auto &[measured, baseline] : pairs) {
            const auto m = m_cpuTimes.find(measured);
            const auto b = m_cpuTimes.find(baseline);
            // The ratio is skipped when either side did not run, for example when it was filtered
            // out, or when the baseline time is zero. A measured 12 ms against a baseline of 3 ms
            // prints 4.00.
            if (m != m_cpuTimes.end() && b != m_cpuTimes.end() && b->second > 0)
                std::printf("%s / %s: %.2f\n", measured, baseline, m->second / b->second);
        }
    }

private:
    std::map<std::string, double> m_cpuTimes;
};

} // namespace

// Every benchmark uses milliseconds, so the times within each pair are in the same unit.
BENCHMARK(BM_RegisterAllModules)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegisterCargoModuleOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineHashFillSameSize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerialiseCargaWith1000Notas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineRawWriteSameElements)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseCargaAnswerWith1000Notas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineRawReadSameAnswer)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Initialize consumes the benchmark flags from argv before the runs start.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
