// The write of a mass change: a version from a later day for each of
// 100,000 rules, with its history, through the write path of the mass
// change window, beside raw sqlite3 inserting the same version rows with
// one prepared statement in one transaction.
#include "cte_rules/rule/masschange.h"
#include "cte_rules/rule/regracte_sql.h"
#include "cte_rules/rule/ruleversions.h"
#include "db/database.h"
#include "db/databasealias.h"
#include "db/query.h"
#include "db/statementrunner.h"
#include "hostdb/hostdatabase.h"
#include "manyrules.h"
#include "interleavedmain.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using korva::cte_rules::IbsCbs;
using korva::cte_rules::MassChange;
using korva::cte_rules::RuleVersions;

constexpr int kRules = 100000;

// A cell as raw sqlite3 binds it.
struct Cell
{
    // Left as SQLITE_NULL when the version's value is null, which binds a null.
    int type = SQLITE_NULL;
    // Bound when type is SQLITE_FLOAT; every non-text, non-null value is stored here as a double.
    double number = 0;
    // Bound when type is SQLITE_TEXT; owned by the cell so a SQLITE_STATIC binding stays valid
    // through the step.
    std::string text;
};

// Built once by setup() and shared by both benchmarks. The constructor fills the rules and
// prepares one mass change over all of them. It also copies the change's after-values into `rows`,
// so the raw insert writes the same versions the window writes.
struct Setup
{
    QTemporaryDir dir;
    std::unique_ptr<korva::host::HostDatabase> host;
    korva::db::Database database;
    korva::db::Query rules;
    std::unique_ptr<MassChange> change;
    sqlite3 *handle = nullptr;
    // The new version's start as text; the raw insert binds it and undo() deletes by it.
    QString start;
    std::vector<std::vector<Cell>> rows; // the versions' values, for the raw insert
    // Parameters in order: rule id, start, one per version column, user, creation time.
    std::string rawInsert;

    Setup()
    {
        host = korva::host::HostDatabase::create(dir.filePath("host.db"));
        fillWithRules(host->connection(), kRules);
        database.setAliasName(korva::db::kDatabaseAlias);
        database.adopt(&host->connection());
        handle = static_cast<sqlite3 *>(
                korva::db::StatementRunner::sqliteHandle(host->connection()));
        // Every rule holds today's version, as after the upgrade.
        RuleVersions::recordNewRules(IbsCbs::Present);

        rules.setDatabaseName(korva::db::kDatabaseAlias);
        rules.SQL() = korva::cte_rules::RegraCTeSql::listQuery(IbsCbs::Present);
        rules.Open();
        // Indexes 0 to RecordCount - 1, so the change covers every row the list query returns.
        std::vector<int> all(std::size_t(rules.RecordCount()));
        std::iota(all.begin(), all.end(), 0);
        // Thirty days past today, so the new version starts after the one recordNewRules wrote.
        const QDate day = RuleVersions::today().addDays(30);
        start = day.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
        change = std::make_unique<MassChange>(IbsCbs::Present, rules);
        // Three rates change for every rule. A failed prepare or any rule failing its checks
        // throws, so no timing runs on a partial change.
        if (!change->prepare(all,
                             {{"ALIQUOTA_IBS_UF", 0.05},
                              {"ALIQUOTA_IBS_MUN", 0.05},
                              {"ALIQUOTA_CBS", 8.8}},
                             day)
            || change->firstFailure())
            throw std::runtime_error("the bench's rules do not pass the checks");

        const QStringList columns = RuleVersions::columns(IbsCbs::Present);
        // One row of cells per rule, in the order of change->rules(); the raw insert relies on
        // this order to pair each row with its id.
        for (int r = 0; r < int(change->rules().size()); ++r) {
            std::vector<Cell> cells;
            for (const QString &column : columns) {
                const QVariant value = change->after(r, column);
                Cell cell;
                if (value.isNull()) {
                } else if (value.metaType().id() == QMetaType::QString) {
                    cell.type = SQLITE_TEXT;
                    cell.text = value.toString().toStdString();
                } else {
                    cell.type = SQLITE_FLOAT;
                    cell.number = value.toDouble();
                }
                cells.push_back(cell);
            }
            rows.push_back(std::move(cells));
        }
        QStringList marks;
        // Four marks beyond the version columns: id and start before them, user and creation time
        // after them. With 10 columns that makes 14.
        for (int i = 0; i < columns.size() + 4; ++i)
            marks << QStringLiteral("?");
        rawInsert = QStringLiteral("INSERT INTO KORVA_FIS__CTE_REGRA_VIGENCIA (ID_CTE_REGRA, "
                                   "DATA_INICIO_VIGENCIA, %1, USUARIO_CRIACAO, DATA_HORA_CRIACAO) "
                                   "VALUES (%2)")
                            .arg(columns.join(QStringLiteral(", ")),
                                 marks.join(QStringLiteral(", ")))
                            .toStdString();
    }

    // Back to the rules with only today's version, outside the timing.
    void undo()
    {
        // Deletes by start date, so today's versions stay and both benchmarks begin each iteration
        // from the same table.
        exec(QStringLiteral("DELETE FROM KORVA_FIS__CTE_REGRA_VIGENCIA WHERE DATA_INICIO_VIGENCIA "
                            "= '%1'")
                     .arg(start));
        exec("DELETE FROM KORVA_FIS__CTE_REGRA_HISTORICO WHERE TIPO = 'N'");
    }

    // Any failure throws with the driver's error text, which stops the run at setup.
    void exec(const QString &sql)
    {
        QSqlQuery query(host->connection());
        if (!query.exec(sql))
            throw std::runtime_error(query.lastError().text().toStdString());
    }
};

Setup &setup()
{
    // A function-local static: built on the first call, which each benchmark makes before its
    // timed loop.
    static Setup instance;
    return instance;
}

void BM_MassChangeWrite(benchmark::State &state)
{
    Setup &s = setup();
    for (auto _ : state) {
        // Undo runs paused, so each timed write starts from rules holding only today's version.
        state.PauseTiming();
        s.undo();
        state.ResumeTiming();
        if (!s.change->write())
            state.SkipWithError("cancelled");
    }
    // Read from the change after the last iteration.
    state.counters["versions"] = double(s.change->includedCount());
}
BENCHMARK(BM_MassChangeWrite)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);

void BM_RawSqliteInsertOfTheVersions(benchmark::State &state)
{
    Setup &s = setup();
    // Kept alive for the whole loop because SQLITE_STATIC binds its pointer without copying.
    const std::string start = s.start.toStdString();
    for (auto _ : state) {
        state.PauseTiming();
        s.undo();
        state.ResumeTiming();
        // One write transaction around all inserts, taken at once and committed once at the end.
        sqlite3_exec(s.handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt *insert = nullptr;
        // Prepared inside the timed part, so each iteration measures the whole insert.
        sqlite3_prepare_v2(s.handle, s.rawInsert.c_str(), -1, &insert, nullptr);
        for (std::size_t r = 0; r < s.rows.size(); ++r) {
            // Parameter 1 pairs row r with rule r of the change, the same order Setup built the
            // rows in.
            sqlite3_bind_int64(insert, 1, sqlite3_int64(s.change->rules()[r].id));
            sqlite3_bind_text(insert, 2, start.c_str(), int(start.size()), SQLITE_STATIC);
            // Version columns start at parameter 3, after id and start.
            int p = 3;
            for (const Cell &cell : s.rows[r]) {
                if (cell.type == SQLITE_TEXT)
                    sqlite3_bind_text(insert,
                                      p,
                                      cell.text.c_str(),
                                      int(cell.text.size()),
                                      SQLITE_STATIC);
                else if (cell.type == SQLITE_FLOAT)
                    sqlite3_bind_double(insert, p, cell.number);
                else
                    sqlite3_bind_null(insert, p);
                ++p;
            }
            // The creation user is a fixed text, and the creation time reuses the start string.
            sqlite3_bind_text(insert, p++, "BENCH", 5, SQLITE_STATIC);
            sqlite3_bind_text(insert, p, start.c_str(), int(start.size()), SQLITE_STATIC);
            // A failing step marks the benchmark with SQLite's message; the remaining rows are
            // still tried.
            if (sqlite3_step(insert) != SQLITE_DONE)
                state.SkipWithError(sqlite3_errmsg(s.handle));
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(s.handle, "COMMIT", nullptr, nullptr, nullptr);
    }
}
BENCHMARK(BM_RawSqliteInsertOfTheVersions)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return interleavedMain(argc,
                           argv,
                           "mass change of 100,000 rules",
                           "BM_MassChangeWrite",
                           "BM_RawSqliteInsertOfTheVersions",
                           "(goal <= 3)");
}
