// The rules' health check over 100,000 different rules, a few of them
// faulty or equal to another, beside raw sqlite3 reading every column of
// the same rules. The check reads them once for all its checks and once
// to find equal rules, as of a date: the versions in force that day (one
// per rule), with the standard rates of the day's period; the raw read is
// the floor of any check that looks at every rule.
#include "cte_rules/healthcheck/healthchecksql.h"
#include "db/database.h"
#include "db/databasealias.h"
#include "db/dialect/sqldialect.h"
#include "db/query.h"
#include "db/statementrunner.h"
#include "hostdb/hostdatabase.h"
#include "hostdb/ruleversionseed.h"
#include "interleavedmain.h"
#include "rawsqliteread.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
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
    int findings = 0;

    Setup()
    {
        host = korva::host::HostDatabase::create(dir.filePath("host.db"));
        exec("DELETE FROM KORVA_FIS__CTE_REGRA");
        // Issuing situations and CFOPs a CT-e takes, the COFINS rate apart
        // for every rule; one in 500 issues ICMS CST 10, one in 700 a goods
        // CFOP, one in 900 an unregistered entry code, one in 1,000 an
        // unknown substitution field.
        exec(QStringLiteral(
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                     "INSERT INTO KORVA_FIS__CTE_REGRA (ID_CTE_REGRA, DESCRICAO, OBSERVACAO, "
                     "SITUACAO_TRIBUTARIA_ICMS, "
                     "REGIME_SIMPLES_ICMS, CFOP, SITUACAO_TRIBUTARIA_PIS_COFINS, ALIQUOTA_PIS, "
                     "ALIQUOTA_COFINS, "
                     "ENT_SIT_TRIBUTARIA_PIS_COFINS, ENT_SIT_TRIBUTARIA_ICMS, "
                     "ENT_SIT_TRIBUTARIA_IPI, "
                     "ENTRADA_ALIQUOTA_ICMS, ENTRADA_REDUCAO_ICMS, ENTRADA_ALIQUOTA_PIS, "
                     "ENTRADA_ALIQUOTA_COFINS, "
                     "ENTRADA_ALIQUOTA_IPI, ENT_SIT_TRIB_ICMS_FORA, ENT_SIT_TRIB_PIS_COFINS_FORA, "
                     "ENT_SIT_TRIB_IPI_FORA, "
                     "ENT_ALIQ_PIS_FORA, ENT_ALIQ_COFINS_FORA, ENT_ALIQ_IPI_FORA, "
                     "ENT_ALIQ_ICMS_FORA, ENT_REDUCAO_FORA, "
                     "DEDUZIR_VALOR_ICMS_RECEBER, ALIQUOTA_INTERNA_DEST_DIFAL, "
                     "ALIQ_INT_REDUCAO_DEST_DIFAL, "
                     "ALIQUOTA_FUNDO_POBREZA_DIFAL, ATIVA, FORMA_CALCULO_DIFAL, ICMS_BASE_ZERO, "
                     "SITUACAO_TRIBUTARIA_IBS_CBS, CLASSIFICACAO_TRIB_IBS_CBS, ALIQUOTA_IBS_UF, "
                     "ALIQUOTA_IBS_MUN, "
                     "ALIQUOTA_CBS, PERC_DIFERIMENTO_IBS_UF, PERC_DIFERIMENTO_IBS_MUN, "
                     "PERC_DIFERIMENTO_CBS) "
                     "SELECT i, 'REGRA ' || i, "
                     "CASE WHEN i % 1000 = 5 THEN 'Frete de <sub_nome>' WHEN i % 10 = 0 THEN "
                     "'Subcontratado "
                     "<sub_razao_social>, placa <sub_placa>. <<sub_mensagem>>Carga "
                     "subcontratada.<<sub_mensagem>>' END, "
                     "CASE WHEN i % 500 = 1 THEN '10' ELSE substr('00204041516090', (i % 7) * 2 + "
                     "1, 2) END, 0, "
                     "CASE WHEN i % 700 = 3 THEN 5102 ELSE 5351 + (i % 7) END, '01', 1.65, 7.6 + "
                     "(i % 50000) / 100000.0, "
                     "'50', '00', '03', 7 + (i % 13), 0, 1.65, 7.6, 0, "
                     "'00', '50', CASE WHEN i % 900 = 7 THEN '77' ELSE '03' END, 1.65, 7.6, 0, 12, "
                     "0, "
                     "0, 0, 0, 0, 1, 'U', 0, '000', '000001', 0.1, 0, 0.9, 0, 0, 0 FROM n")
                     .arg(kRules));
        // Twenty rules take the taxes of the rule before them.
        exec("UPDATE KORVA_FIS__CTE_REGRA SET (SITUACAO_TRIBUTARIA_ICMS, CFOP, ALIQUOTA_COFINS, "
             "ENTRADA_ALIQUOTA_ICMS) = (SELECT P.SITUACAO_TRIBUTARIA_ICMS, P.CFOP, "
             "P.ALIQUOTA_COFINS, "
             "P.ENTRADA_ALIQUOTA_ICMS FROM KORVA_FIS__CTE_REGRA P WHERE P.ID_CTE_REGRA = "
             "KORVA_FIS__CTE_REGRA.ID_CTE_REGRA - 1) WHERE ID_CTE_REGRA % 5000 = 0");
        // Each rule's version, as a database in use has it.
        korva::host::RuleVersionSeed::complete(host->connection(), false);
        database.setAliasName(korva::db::kDatabaseAlias);
        database.adopt(&host->connection());
        handle = static_cast<sqlite3 *>(
                korva::db::StatementRunner::sqliteHandle(host->connection()));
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

void BM_HealthCheck(benchmark::State &state)
{
    Setup &s = setup();
    korva::db::Query findings;
    findings.setDatabaseName(korva::db::kDatabaseAlias);
    findings.SQL() = korva::cte_rules::HealthCheckSql::statement(korva::cte_rules::IbsCbs::Present,
                                                                 QDate(2026, 12, 17));
    for (auto _ : state) {
        findings.Close();
        findings.Open();
        s.findings = findings.RecordCount();
    }
    state.counters["findings"] = s.findings;
}
BENCHMARK(BM_HealthCheck)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RawSqliteReadOfTheRules(benchmark::State &state)
{
    Setup &s = setup();
    double sum = 0;
    for (auto _ : state)
        sum += rawReadEveryValue(s.handle, "SELECT * FROM KORVA_FIS__CTE_REGRA");
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_RawSqliteReadOfTheRules)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return interleavedMain(argc,
                           argv,
                           "health check of the rules",
                           "BM_HealthCheck",
                           "BM_RawSqliteReadOfTheRules",
                           "(goal <= 3)");
}
