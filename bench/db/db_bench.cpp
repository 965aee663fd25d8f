// Opening a 100,000-row list through Query against raw sqlite3 on the same
// statement, and the memory the rows take against their data.

#include "db/database.h"
#include "db/databasealias.h"
#include "db/query.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <vector>

namespace {

constexpr int kRows = 100000;
const char *const kSelect = "SELECT * FROM REGRA ORDER BY ID";

QString g_path;

void createTable(const QString &path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                QStringLiteral("bench_setup"));
    db.setDatabaseName(path);
    db.open();
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral(
                "CREATE TABLE REGRA (ID NUMBER(10) PRIMARY KEY, DESCRICAO VARCHAR2(40), CODIGO "
                "VARCHAR2(10), "
                "ALIQUOTA NUMBER(15,2), REDUCAO NUMBER(15,2), ATIVA NUMBER(1), CRIADO DATE, "
                "OBSERVACAO VARCHAR2(100), CFOP NUMBER(5), VALOR NUMBER(15,2))"));
        q.exec(QStringLiteral(
                       "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < "
                       "%1) "
                       "INSERT INTO REGRA SELECT I, 'REGRA DE TRANSPORTE ' || I, 'C' || (I % "
                       "1000), "
                       "(I % 1800) / 100.0, (I % 50) / 10.0, I % 2, '2024-01-' || printf('%02d', 1 "
                       "+ I % 28) || ' 10:00:00', "
                       "CASE WHEN I % 3 = 0 THEN NULL ELSE 'Observação do frete número ' || I END, "
                       "5351 + I % 10, I * 1.25 FROM N")
                       .arg(kRows));
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench_setup"));
}

struct RawResult
{
    long long rows = 0;
    double dataBytes = 0; // text and blob bytes, 8 per number
};

RawResult readRaw(sqlite3 *db)
{
    RawResult result;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, kSelect, -1, &st, nullptr);
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++result.rows;
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                benchmark::DoNotOptimize(sqlite3_column_int64(st, c));
                result.dataBytes += 8;
                break;
            case SQLITE_FLOAT:
                benchmark::DoNotOptimize(sqlite3_column_double(st, c));
                result.dataBytes += 8;
                break;
            case SQLITE_TEXT:
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                result.dataBytes += sqlite3_column_bytes(st, c);
                break;
            case SQLITE_BLOB:
                benchmark::DoNotOptimize(sqlite3_column_blob(st, c));
                result.dataBytes += sqlite3_column_bytes(st, c);
                break;
            default:
                break;
            }
        }
    }
    sqlite3_finalize(st);
    return result;
}

// The raw connection opens the file as Qt's driver does (no mutex: one
// thread per connection), so that both sides pay the same per call.
void openRaw(sqlite3 **db)
{
    sqlite3_open_v2(g_path.toUtf8().constData(),
                    db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                    nullptr);
}

// One module connection on the file, adopted as the host would hand it over.
struct ModuleConnection
{
    ModuleConnection()
    {
        host = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_host"));
        host.setDatabaseName(g_path);
        host.open();
        database.setAliasName(korva::db::kDatabaseAlias);
        database.adopt(&host);
    }
    ~ModuleConnection()
    {
        database.Close();
        host.close();
        host = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("bench_host"));
    }
    QSqlDatabase host;
    korva::db::Database database;
};

void BM_RawSqliteStep(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    openRaw(&db);
    for (auto _ : state)
        benchmark::DoNotOptimize(readRaw(db).rows);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_QueryOpen(benchmark::State &state)
{
    ModuleConnection connection;
    korva::db::Query query;
    query.setDatabaseName(korva::db::kDatabaseAlias);
    query.SQL() = QStringList{QString::fromLatin1(kSelect)};
    for (auto _ : state) {
        query.Open();
        benchmark::DoNotOptimize(query.RecordCount());
        state.PauseTiming();
        query.Close(); // freeing the rows is not part of opening
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_RawSqliteStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_QueryOpen)->Unit(benchmark::kMillisecond)->MinTime(2.0);

double cpuMillis()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Timing
{
    double wall = 1e300;
    double cpu = 1e300;
};

// Best wall and CPU time of run(), with prepare() before each round,
// untimed. CPU time is the steadier figure on a shared machine.
template<typename Prepare, typename F>
Timing best(Prepare &&prepare, F &&run, int rounds)
{
    Timing timing;
    for (int i = 0; i < rounds; ++i) {
        prepare();
        const double cpu = cpuMillis();
        const auto start = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now()
                                                               - start;
        timing.wall = std::min(timing.wall, took.count());
        timing.cpu = std::min(timing.cpu, cpuMillis() - cpu);
    }
    return timing;
}

// The first Query::Open of the process: memory fresh from the system, and
// the heap the rows hold then (later opens reuse blocks that closed
// datasets gave back, which the heap figures would not show).
struct FirstOpen
{
    Timing time;
    double heapPerRow = 0;
    double estimatePerRow = 0;
};
FirstOpen g_firstOpen;

void measureFirstOpen()
{
    ModuleConnection connection;
    korva::db::Query query;
    query.setDatabaseName(korva::db::kDatabaseAlias);
    query.SQL() = QStringList{QString::fromLatin1(kSelect)};
    // Large blocks come straight from the system (hblkhd), the rest from the heap.
    const auto heapInUse = [] {
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    };
    malloc_trim(0);
    const std::size_t before = heapInUse();
    g_firstOpen.time = best([] {}, [&] { query.Open(); }, 1);
    const std::size_t after = heapInUse();
    const double rows = double(query.RecordCount());
    g_firstOpen.heapPerRow = double(after - before) / rows;
    g_firstOpen.estimatePerRow = double(query.rowMemory()) / rows;
}

// The two figures side by side, measured now, in this run.
void printSummary()
{
    sqlite3 *raw = nullptr;
    openRaw(&raw);
    RawResult data;
    ModuleConnection connection;
    korva::db::Query query;
    query.setDatabaseName(korva::db::kDatabaseAlias);
    query.SQL() = QStringList{QString::fromLatin1(kSelect)};
    // Rounds taken in turn, so that both sides see the same load of a shared machine.
    Timing rawTime;
    Timing queryTime;
    for (int round = 0; round < 7; ++round) {
        const Timing rawRound = best([] {}, [&] { data = readRaw(raw); }, 1);
        const Timing queryRound = best([&] { query.Close(); }, [&] { query.Open(); }, 1);
        rawTime = {std::min(rawTime.wall, rawRound.wall), std::min(rawTime.cpu, rawRound.cpu)};
        queryTime = {std::min(queryTime.wall, queryRound.wall),
                     std::min(queryTime.cpu, queryRound.cpu)};
    }
    query.Close();
    sqlite3_close(raw);
    const double dataPerRow = data.dataBytes / double(data.rows);

    std::printf("\nOpening %lld rows of 10 columns (best of 7)\n", data.rows);
    std::printf("                             wall ms   CPU ms\n");
    std::printf("  raw sqlite3_prepare/step : %8.1f %8.1f\n", rawTime.wall, rawTime.cpu);
    std::printf("  Query::Open              : %8.1f %8.1f\n", queryTime.wall, queryTime.cpu);
    std::printf("  ratio Query / raw        : %8.2f %8.2f  (goal <= 1.5)\n",
                queryTime.wall / rawTime.wall,
                queryTime.cpu / rawTime.cpu);
    std::printf("  first Query::Open        : %8.1f %8.1f  (memory fresh from the system, once)\n",
                g_firstOpen.time.wall,
                g_firstOpen.time.cpu);
    std::printf("Memory per row (first open)\n");
    std::printf("  row data (raw)           : %8.1f bytes\n", dataPerRow);
    std::printf("  heap held by Query       : %8.1f bytes (row store estimate %.1f)\n",
                g_firstOpen.heapPerRow,
                g_firstOpen.estimatePerRow);
    std::printf("  ratio heap / data        : %8.2f  (goal <= 2)\n",
                g_firstOpen.heapPerRow / dataPerRow);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_path = dir.filePath(QStringLiteral("bench.db"));
    createTable(g_path);
    measureFirstOpen();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
