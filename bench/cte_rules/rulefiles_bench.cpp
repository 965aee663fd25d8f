// Rules moved as files, 100,000 at a time. Export: the rules read through
// the list's statement and written to a CSV file; beside it, raw sqlite3
// reading the same rows with the same statement, as the dialect hands it to
// SQLite, and writing their columns as lines.
// Import: the file read, every line checked as a save would check it, and
// all rules inserted with new keys in one transaction; beside it, raw
// sqlite3 inserting the same rows with one prepared statement in one
// transaction. Both sides write the history rows of the embedded schema.
// The ratio of each pair is printed at the end.
#include "cte_rules/rule/regracte_sql.h"
#include "cte_rules/files/ruleexport.h"
#include "cte_rules/rule/rulefile.h"
#include "cte_rules/files/ruleimport.h"
#include "db/database.h"
#include "db/databasealias.h"
#include "db/dialect/sqldialect.h"
#include "db/query.h"
#include "db/statementrunner.h"
#include "hostdb/hostdatabase.h"
#include "manyrules.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <ctime>
#include <cstdio>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

using korva::cte_rules::IbsCbs;
using korva::cte_rules::RuleFile;

constexpr int kRules = 100000;

// The sqlite3 handle under a host's Qt connection, so the raw benchmarks work on the same file the
// modules use.
sqlite3 *handleOf(korva::host::HostDatabase &host)
{
    return static_cast<sqlite3 *>(korva::db::StatementRunner::sqliteHandle(host.connection()));
}

// One value as sqlite3 returned it, to be bound again as it was.
struct Cell
{
    // Set from sqlite3_column_type; it alone picks which of the other fields is bound again.
    int type = SQLITE_NULL;
    // Integer, real and text are all read for every cell; only the one matching type is used on
    // insert.
    sqlite3_int64 integer = 0;
    double real = 0;
    std::string text;
};

// Built once and shared by all four benchmarks. It holds two embedded files: the source, filled
// with rules, and the target, emptied. It also keeps the source's rows in memory for the raw
// insert. Export and raw read use the source, while import and raw insert use the target;
// useSource() and useTarget() move the shared `database` alias between them.
struct Setup
{
    QTemporaryDir dir;
    std::unique_ptr<korva::host::HostDatabase> source;
    std::unique_ptr<korva::host::HostDatabase> target;
    korva::db::Database database;
    QString file;
    QString listStatement; // the list's, in SQLite's words
    // One column list serves the file, the raw SELECT and the raw INSERT, so both raw sides carry
    // the same columns in the same order.
    QString columns = RuleFile::columns(IbsCbs::Present).join(", ");
    std::vector<std::vector<Cell>> rows; // the source's rules, for the raw insert

    Setup()
    {
        source = korva::host::HostDatabase::create(dir.filePath("source.db"));
        fillWithRules(source->connection(), kRules);
        // Rules equal in every tax would be taken for repetitions of the first.
        QSqlQuery(source->connection())
                .exec("UPDATE KORVA_FIS__CTE_REGRA SET ALIQUOTA_PIS = (ID_CTE_REGRA % 1000) / "
                      "100.0, "
                      "ALIQUOTA_COFINS = 7 + (ID_CTE_REGRA / 1000) / 100.0");
        target = korva::host::HostDatabase::create(dir.filePath("target.db"));
        // Starts the target with no rules and no history, as each import iteration expects.
        emptyTarget();
        // Only the alias is set here; a connection is adopted later by useSource() or useTarget().
        database.setAliasName(korva::db::kDatabaseAlias);
        file = dir.filePath("rules.csv");
        readRows();
        // The dialect's translation of the list query, first statement only, so the raw read runs
        // exactly the SQL the list sends to SQLite.
        listStatement = korva::db::SqlDialect::statements(korva::cte_rules::RegraCTeSql::listQuery()
                                                                  .join('\n'),
                                                          source->connection())
                                .value(0);
    }

    void useSource()
    {
        // Closed first so the alias sits on one connection at a time.
        database.Close();
        database.adopt(&source->connection());
    }
    void useTarget()
    {
        database.Close();
        database.adopt(&target->connection());
    }
    void emptyTarget()
    {
        QSqlQuery empty(target->connection());
        empty.exec("DELETE FROM KORVA_FIS__CTE_REGRA");
        empty.exec("DELETE FROM KORVA_FIS__CTE_REGRA_HISTORICO");
    }

    // Reads every rule of the source through raw sqlite3 into `rows`, one Cell per selected
    // column.
    void readRows()
    {
        sqlite3_stmt *select = nullptr;
        sqlite3_prepare_v2(handleOf(*source),
                           ("SELECT " + columns + " FROM KORVA_FIS__CTE_REGRA").toUtf8(),
                           -1,
                           &select,
                           nullptr);
        while (sqlite3_step(select) == SQLITE_ROW) {
            std::vector<Cell> row(std::size_t(sqlite3_column_count(select)));
            for (int c = 0; c < int(row.size()); ++c) {
                Cell &cell = row[std::size_t(c)];
                // The type is read before the int64 and double calls, since those calls may
                // convert the stored value and change what the type reports.
                cell.type = sqlite3_column_type(select, c);
                cell.integer = sqlite3_column_int64(select, c);
                cell.real = sqlite3_column_double(select, c);
                // Text is copied now because SQLite's pointer does not outlive the next step.
                if (cell.type == SQLITE_TEXT)
                    cell.text = reinterpret_cast<const char *>(sqlite3_column_text(select, c));
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(select);
    }
};

Setup &setup()
{
    static Setup instance;
    return instance;
}

// The machine is shared: the ratio compares processor time, which others'
// work does not stretch.
double cpuSeconds()
{
    // Processor time of the process, in seconds.
    return double(std::clock()) / CLOCKS_PER_SEC;
}

std::map<std::string, double> g_seconds; // processor time per iteration, by benchmark

// Stores the average per iteration under `name`: three iterations totalling 1.5 s store 0.5 s. The
// counter shows how many rules one iteration handled.
void record(benchmark::State &state, const char *name, double seconds, int rules = kRules)
{
    g_seconds[name] = seconds / double(state.iterations());
    state.counters["rules"] = rules;
}

// What the list's export does with every rule the list shows.
void exportRules(Setup &s)
{
    // Points the alias at the source before opening the list, since import leaves it on the
    // target.
    s.useSource();
    korva::db::Query rules;
    rules.setDatabaseName(korva::db::kDatabaseAlias);
    rules.SQL() = korva::cte_rules::RegraCTeSql::listQuery();
    rules.Open();
    std::vector<int> all(std::size_t(rules.RecordCount()));
    // Row indexes 0 to RecordCount - 1, so every rule the list shows is exported.
    std::iota(all.begin(), all.end(), 0);
    korva::cte_rules::RuleExport::write(s.file, rules, all, RuleFile::columns(IbsCbs::Present));
}

void BM_ExportRulesToCsv(benchmark::State &state)
{
    Setup &s = setup();
    double seconds = 0;
    for (auto _ : state) {
        // Only processor time spent inside exportRules is added to the total.
        const double start = cpuSeconds();
        exportRules(s);
        seconds += cpuSeconds() - start;
    }
    record(state, "export", seconds);
}
BENCHMARK(BM_ExportRulesToCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawSqliteReadOfTheRules(benchmark::State &state)
{
    Setup &s = setup();
    // A separate file, so the CSV the import reads is not replaced.
    const QString path = s.dir.filePath("raw.txt");
    double seconds = 0;
    int rows = 0;
    for (auto _ : state) {
        const double start = cpuSeconds();
        // Opened with "wb" each iteration, so the file is rewritten from empty.
        FILE *out = std::fopen(path.toLocal8Bit().constData(), "wb");
        sqlite3_stmt *select = nullptr;
        sqlite3_prepare_v2(handleOf(*s.source), s.listStatement.toUtf8(), -1, &select, nullptr);
        const int count = sqlite3_column_count(select);
        rows = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < count; ++c) {
                // A null column writes nothing but its separator, so the values a, null, c become
                // "a;;c".
                if (const unsigned char *text = sqlite3_column_text(select, c))
                    std::fputs(reinterpret_cast<const char *>(text), out);
                std::fputc(c + 1 < count ? ';' : '\n', out);
            }
        }
        sqlite3_finalize(select);
        std::fclose(out);
        seconds += cpuSeconds() - start;
    }
    // Reports the rows actually read rather than kRules.
    record(state, "raw read", seconds, rows);
}
BENCHMARK(BM_RawSqliteReadOfTheRules)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportRulesFromCsv(benchmark::State &state)
{
    Setup &s = setup();
    // Import needs the CSV. If the export benchmark has not run, the file is written here, before
    // timing starts.
    if (!QFile::exists(s.file))
        exportRules(s);
    // Import writes into the target, which is emptied after each iteration.
    s.useTarget();
    double seconds = 0;
    for (auto _ : state) {
        const double start = cpuSeconds();
        // A new import object per iteration, so nothing read before is carried over.
        korva::cte_rules::RuleImport import(IbsCbs::Present);
        import.read(s.file);
        // The first error found stops the benchmark with its line and finding.
        if (const auto *error = import.firstError()) {
            const std::string message = QStringLiteral("line %1: %2")
                                                .arg(error->line)
                                                .arg(error->finding)
                                                .toStdString();
            state.SkipWithError(message.c_str());
            break;
        }
        // The write must return kRules; any other count stops the benchmark.
        if (import.write(false) != kRules) {
            state.SkipWithError("not every rule was imported");
            break;
        }
        // Taken before the pause, so emptying the target counts neither in this total nor in the
        // library's time.
        seconds += cpuSeconds() - start;
        state.PauseTiming();
        s.emptyTarget();
        state.ResumeTiming();
    }
    record(state, "import", seconds);
}
BENCHMARK(BM_ImportRulesFromCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawSqliteInsertOfTheRules(benchmark::State &state)
{
    Setup &s = setup();
    sqlite3 *target = handleOf(*s.target);
    // One ? per column of the first stored row.
    const QString placeholders = QStringList(int(s.rows.front().size()), "?").join(", ");
    double seconds = 0;
    for (auto _ : state) {
        const double start = cpuSeconds();
        sqlite3_exec(target, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(target,
                           ("INSERT INTO KORVA_FIS__CTE_REGRA (" + s.columns + ") VALUES ("
                            + placeholders + ")")
                                   .toUtf8(),
                           -1,
                           &insert,
                           nullptr);
        // Each value is bound with the type SQLite returned when it was read, so the insert writes
        // the same storage types.
        for (const std::vector<Cell> &row : s.rows) {
            for (int c = 0; c < int(row.size()); ++c) {
                const Cell &cell = row[std::size_t(c)];
                if (cell.type == SQLITE_INTEGER)
                    sqlite3_bind_int64(insert, c + 1, cell.integer);
                else if (cell.type == SQLITE_FLOAT)
                    sqlite3_bind_double(insert, c + 1, cell.real);
                else if (cell.type == SQLITE_TEXT)
                    sqlite3_bind_text(insert,
                                      c + 1,
                                      cell.text.c_str(),
                                      int(cell.text.size()),
                                      SQLITE_STATIC);
                else
                    sqlite3_bind_null(insert, c + 1);
            }
            // On a failing row the loop ends, but the statement is still finalized and the
            // transaction committed.
            if (sqlite3_step(insert) != SQLITE_DONE) {
                state.SkipWithError(sqlite3_errmsg(target));
                break;
            }
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(target, "COMMIT", nullptr, nullptr, nullptr);
        seconds += cpuSeconds() - start;
        state.PauseTiming();
        // Paused so the delete is not timed; the next iteration again inserts into an empty table.
        s.emptyTarget();
        state.ResumeTiming();
    }
    record(state, "raw insert", seconds);
}
BENCHMARK(BM_RawSqliteInsertOfTheRules)->Unit(benchmark::kMillisecond)->Iterations(3);

void printRatio(const char *what, const std::string &module, const std::string &raw)
{
    // Prints only when both totals exist and the raw one is above zero. A module time of 0.6 s
    // against a raw time of 0.2 s prints 3.00x, 600 ms against 200 ms.
    if (g_seconds.count(module) && g_seconds.count(raw) && g_seconds[raw] > 0)
        std::printf("%s: %.2fx raw sqlite3 (%.0f ms against %.0f ms of processor time; goal at "
                    "most 3x)\n",
                    what,
                    g_seconds[module] / g_seconds[raw],
                    g_seconds[module] * 1000,
                    g_seconds[raw] * 1000);
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets QApplication start with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Ratios are printed after all benchmarks, since each needs both entries of its pair.
    printRatio("Export of 100,000 rules", "export", "raw read");
    printRatio("Import of 100,000 rules", "import", "raw insert");
    // Closes the shared alias before the static Setup is destroyed at exit.
    setup().database.Close();
    return 0;
}
