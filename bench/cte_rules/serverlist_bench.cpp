// The rules list over 100,000 rules on a PostgreSQL server: the list
// screen's query opened as the screen opens it (the dialect's rewriting,
// Qt's QPSQL driver, every value typed into the module's rows), beside raw
// libpq running the same rewritten statement and reading every value as
// text. Both on a throw-away cluster this program starts in the build
// folder (Unix socket only) and removes at the end.
#include "cte_rules/list/tf_regrascte.h"
#include "db/database.h"
#include "db/databasealias.h"
#include "db/dialect/sqldialect.h"
#include "db/query.h"
#include "hostdb/hostdatabase.h"
#include "manyrules.h"
#include "ratioreporter.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QApplication>
#include <QProcess>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kRules = 100000;

// The cluster of scripts/pg-cluster.sh, stopped and removed with this object.
class Cluster
{
public:
    Cluster() { m_connection = QString::fromUtf8(script("start")).trimmed(); }
    ~Cluster() { script("stop"); }
    Cluster(const Cluster &) = delete;
    Cluster &operator=(const Cluster &) = delete;

    const QString &connection() const { return m_connection; }

private:
    QByteArray script(const char *action)
    {
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start(QStringLiteral("bash"),
                  {QStringLiteral(KORVA_SOURCE_DIR "/scripts/pg-cluster.sh"),
                   QString::fromLatin1(action),
                   QStringLiteral(KORVA_BUILD_DIR "/bench-cluster")});
        if (!run.waitForFinished(120000) || run.exitCode() != 0)
            throw std::runtime_error(std::string("pg-cluster.sh ") + action + " failed");
        return run.readAllStandardOutput();
    }

    QString m_connection;
};

struct Setup
{
    Cluster cluster;
    std::unique_ptr<korva::host::HostDatabase> host;
    korva::db::Database database;
    std::unique_ptr<korva::cte_rules::TF_RegrasCTe> list;
    QByteArray serverStatement;
    PGconn *raw = nullptr;

    Setup()
    {
        host = korva::host::HostDatabase::connect(cluster.connection());
        fillWithRules(host->connection(), kRules);
        database.setAliasName(korva::db::kDatabaseAlias);
        database.adopt(&host->connection());
        list = std::make_unique<korva::cte_rules::TF_RegrasCTe>();
        list->MainTable->Open();
        if (list->MainTable->RecordCount() != kRules)
            throw std::runtime_error("the list does not show the rules made");
        serverStatement = korva::db::SqlDialect::translate(list->MainTable->SQL().join('\n'),
                                                           host->connection())
                                  .toUtf8();
        raw = PQconnectdb(cluster.connection().toUtf8().constData());
        if (PQstatus(raw) != CONNECTION_OK)
            throw std::runtime_error(PQerrorMessage(raw));
    }
    ~Setup()
    {
        PQfinish(raw);
        list.reset();
    }
};

Setup *g_setup = nullptr;

void BM_RulesList(benchmark::State &state)
{
    korva::db::Query &rules = *g_setup->list->MainTable;
    for (auto _ : state) {
        rules.Close();
        rules.Open();
    }
    state.counters["rows"] = rules.RecordCount();
}
BENCHMARK(BM_RulesList)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_RawLibpqReadOfTheList(benchmark::State &state)
{
    std::size_t bytes = 0;
    int rows = 0;
    for (auto _ : state) {
        PGresult *result = PQexec(g_setup->raw, g_setup->serverStatement.constData());
        if (PQresultStatus(result) != PGRES_TUPLES_OK)
            state.SkipWithError(PQresultErrorMessage(result));
        rows = PQntuples(result);
        const int columns = PQnfields(result);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                bytes += std::size_t(PQgetlength(result, r, c))
                         + std::size_t(*PQgetvalue(result, r, c));
        PQclear(result);
    }
    benchmark::DoNotOptimize(bytes);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_RawLibpqReadOfTheList)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(7)
        ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::unique_ptr<Setup> setup;
    try {
        setup = std::make_unique<Setup>();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "no rules on a server to measure: %s\n", error.what());
        return 1;
    }
    g_setup = setup.get();
    return runInterleaved(argc, argv, [](const RatioReporter &reporter) {
        reporter.printRatio("rules list on PostgreSQL",
                            "BM_RulesList",
                            "BM_RawLibpqReadOfTheList",
                            "(goal <= 1.5)");
    });
}
