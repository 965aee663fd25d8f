// The CT-e rules list over 100,000 rules that each have versions (the one
// in force and one scheduled ahead), read through the module's list
// statement with each rule's next version, beside raw sqlite3 reading the
// same statement: the versions must not make the list slower.
#include "cte_rules/rule/regracte_sql.h"
#include "db/database.h"
#include "db/databasealias.h"
#include "db/dialect/sqldialect.h"
#include "db/query.h"
#include "hostdb/hostdatabase.h"
#include "manyrules.h"
#include "interleavedmain.h"
#include "rawsqliteread.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kRules = 100000;

struct Setup
{
    QTemporaryDir dir;
    std::unique_ptr<korva::host::HostDatabase> host;
    korva::db::Database database;
    sqlite3 *handle = nullptr;

    Setup()
    {
        host = korva::host::HostDatabase::create(dir.filePath("host.db"));
        fillWithRules(host->connection(), kRules);
        // Every rule in force since 2000 and changing on 01/01/2027.
        const QString columns = korva::cte_rules::RegraCTeSql::writtenColumns(
                                        korva::cte_rules::IbsCbs::Present)
                                        .mid(1)
                                        .join(QStringLiteral(", "));
        for (const char *start : {"2000-01-01 00:00:00", "2027-01-01 00:00:00"})
            exec(QStringLiteral("INSERT INTO KORVA_FIS__CTE_REGRA_VIGENCIA (ID_CTE_REGRA, "
                                "DATA_INICIO_VIGENCIA, %1, USUARIO_CRIACAO, DATA_HORA_CRIACAO) "
                                "SELECT ID_CTE_REGRA, '%2', %1, 'BENCH', '2026-12-01 00:00:00' "
                                "FROM KORVA_FIS__CTE_REGRA")
                         .arg(columns, QLatin1String(start)));
        exec("UPDATE KORVA__KORVA_CLOCK SET OFFSET_MINUTES = 0");
        database.setAliasName(korva::db::kDatabaseAlias);
        database.adopt(&host->connection());
        handle = *static_cast<sqlite3 *const *>(host->connection().driver()->handle().data());
    }

    void exec(const QString &sql)
    {
        QSqlQuery query(host->connection());
        if (!query.exec(sql))
            throw std::runtime_error(query.lastError().text().toStdString());
    }
};

Setup &setup()
{
    static Setup instance;
    return instance;
}

QStringList listStatement()
{
    return korva::cte_rules::RegraCTeSql::listQuery(korva::cte_rules::IbsCbs::Present,
                                                    korva::cte_rules::VersionTable::Present)
           << QStringLiteral("ORDER BY ID_CTE_REGRA");
}

void BM_RuleList(benchmark::State &state)
{
    setup();
    int rows = 0;
    for (auto _ : state) {
        korva::db::Query list;
        list.setDatabaseName(korva::db::kDatabaseAlias);
        list.SQL() = listStatement();
        list.Open();
        rows = list.RecordCount();
    }
    if (rows != kRules)
        state.SkipWithError("the list did not read every rule");
}
BENCHMARK(BM_RuleList)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RawSqliteReadOfTheList(benchmark::State &state)
{
    Setup &s = setup();
    const QByteArray sql = korva::db::SqlDialect::translate(listStatement().join('\n'),
                                                            s.host->connection())
                                   .toUtf8();
    double sum = 0;
    for (auto _ : state)
        sum += rawReadEveryValue(s.handle, sql.constData());
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_RawSqliteReadOfTheList)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return interleavedMain(argc,
                           argv,
                           "rules list with versions",
                           "BM_RuleList",
                           "BM_RawSqliteReadOfTheList",
                           "(goal <= 1.3)");
}
