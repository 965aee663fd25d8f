// Opening the rule detail screen for an existing rule (the show sequence
// with all its code checks) and saving it, on a host database holding
// 100,000 rules. Beside it, the floor: the single UPDATE of that row
// through raw sqlite3 on the same file. The statements counter is what the
// screen sent per open-and-save; the rules call for 19 in the show
// sequence (eight description lookups, seven type queries, one base-zero
// type lookup; for IBS/CBS the situation's description and indicators and
// the classification), 8 in the check before saving (6, and the IBS/CBS
// situation and classification) and 1 modify, inside the transaction's
// BEGIN and COMMIT: 30 in all. The embedded database's own
// catalogue and routine lookups, and its check whether the file changed
// since it read them, are counted apart (dialect_lookups).
#include "cte_rules/list/tf_regrascte.h"
#include "cte_rules/list/tf_regrasctedetalhe.h"
#include "db/database.h"
#include "db/databasealias.h"
#include "db/query.h"
#include "db/statementrunner.h"
#include "hostdb/hostdatabase.h"
#include "manyrules.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

namespace {

constexpr int kRules = 100000;
constexpr int kEditedRule = 50000;

int g_statements = 0;
int g_dialectLookups = 0;

// The embedded database's dialect reads its catalogue and routine bodies
// with statements of its own; they are counted apart from the screen's.
bool isDialectLookup(const char *sql)
{
    for (const char *prefix : {"SELECT name FROM sqlite_master",
                               "SELECT KIND, BODY FROM DIALECT_ROUTINE",
                               "SELECT NAME, KIND, BODY FROM DIALECT_ROUTINE",
                               "SELECT schema_version, data_version FROM pragma_schema_version",
                               "SELECT KORVA_DIALECT_OWNER()"})
        if (std::strncmp(sql, prefix, std::strlen(prefix)) == 0)
            return true;
    return false;
}

int countStatement(unsigned, void *, void *, void *text)
{
    const auto *sql = static_cast<const char *>(text);
    if (!sql || std::strncmp(sql, "--", 2) == 0)
        return 0;
    if (isDialectLookup(sql))
        ++g_dialectLookups;
    else
        ++g_statements;
    return 0;
}

struct Setup
{
    QTemporaryDir dir;
    std::unique_ptr<korva::host::HostDatabase> host;
    korva::db::Database database;
    std::unique_ptr<korva::cte_rules::TF_RegrasCTe> list;
    sqlite3 *handle = nullptr;

    Setup()
    {
        host = korva::host::HostDatabase::create(dir.filePath("host.db"));
        fillWithRules(host->connection(), kRules);
        database.setAliasName(korva::db::kDatabaseAlias);
        database.adopt(&host->connection());
        list = std::make_unique<korva::cte_rules::TF_RegrasCTe>();
        list->MainTable->Open();
        list->MainTable->Locate("ID_CTE_REGRA", {kEditedRule});
        handle = static_cast<sqlite3 *>(
                korva::db::StatementRunner::sqliteHandle(host->connection()));
        sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, countStatement, nullptr);
    }
};

Setup &setup()
{
    static Setup instance;
    return instance;
}

void BM_OpenAndSaveRule(benchmark::State &state)
{
    Setup &s = setup();
    korva::cte_rules::TF_RegrasCTeDetalhe &detail = *s.list->F_RegrasCTeDetalhe;
    detail.MainTable = s.list->MainTable;
    g_statements = 0;
    g_dialectLookups = 0;
    for (auto _ : state) {
        s.list->MainTable->Edit();
        detail.OnShow(&detail); // the show sequence
        detail.Grava();
    }
    state.counters["statements"] = benchmark::Counter(g_statements,
                                                      benchmark::Counter::kAvgIterations);
    state.counters["dialect_lookups"] = benchmark::Counter(g_dialectLookups,
                                                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenAndSaveRule)->Unit(benchmark::kMillisecond);

void BM_RawSqliteUpdateOfTheRow(benchmark::State &state)
{
    Setup &s = setup();
    sqlite3_stmt *update = nullptr;
    sqlite3_prepare_v2(s.handle,
                       "UPDATE KORVA_FIS__CTE_REGRA SET DESCRICAO = DESCRICAO "
                       "WHERE ID_CTE_REGRA = ?",
                       -1,
                       &update,
                       nullptr);
    for (auto _ : state) {
        sqlite3_bind_int(update, 1, kEditedRule);
        sqlite3_step(update);
        sqlite3_reset(update);
    }
    sqlite3_finalize(update);
}
BENCHMARK(BM_RawSqliteUpdateOfTheRow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    setup().list.reset();
    return 0;
}
