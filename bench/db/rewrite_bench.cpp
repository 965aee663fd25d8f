// Rewriting statements that nest deeply (blocks in blocks, a host function
// called on its own result) beside a flat statement of the same length, at
// growing sizes: the nested ones keep pace with the flat one, time growing
// with the length and not with its square.

#include "db/dialect/sqldialect.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

QSqlDatabase &connection()
{
    static QSqlDatabase db = [] {
        QSqlDatabase memory = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                        QStringLiteral("rewrite_bench"));
        memory.setDatabaseName(QStringLiteral(":memory:"));
        memory.open();
        QSqlQuery setup(memory);
        setup.exec(QStringLiteral(
                "CREATE TABLE DIALECT_ROUTINE (NAME TEXT, STEP INTEGER, KIND TEXT, BODY TEXT)"));
        setup.exec(QStringLiteral("INSERT INTO DIALECT_ROUTINE VALUES "
                                  "('KORVA.PKG_ERRO.MENSAGEM_ERRO', 1, 'FUNCTION', 'UPPER({1})')"));
        korva::db::SqlDialect::install(memory);
        return memory;
    }();
    return db;
}

QString repeated(const char *text, int times)
{
    return QString::fromLatin1(text).repeated(times);
}

void rewrite(benchmark::State &state, const QString &sql)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(korva::db::SqlDialect::statements(sql, connection()));
}

void BM_FlatCalls(benchmark::State &state)
{
    const int n = int(state.range(0));
    rewrite(state,
            QStringLiteral("select ") + repeated("korva.pkg_erro.mensagem_erro('x'), ", n)
                    + QStringLiteral("1 from dual"));
}

void BM_NestedCalls(benchmark::State &state)
{
    const int n = int(state.range(0));
    rewrite(state,
            QStringLiteral("select ") + repeated("korva.pkg_erro.mensagem_erro(", n)
                    + QStringLiteral("'x'") + repeated(")", n) + QStringLiteral(" from dual"));
}

void BM_FlatBlockSteps(benchmark::State &state)
{
    const int n = int(state.range(0));
    rewrite(state, QStringLiteral("begin ") + repeated("null; null; ", n) + QStringLiteral("end;"));
}

void BM_NestedBlocks(benchmark::State &state)
{
    const int n = int(state.range(0));
    rewrite(state, repeated("begin ", n) + QStringLiteral("null;") + repeated(" end;", n));
}

} // namespace

BENCHMARK(BM_FlatCalls)->RangeMultiplier(2)->Range(1000, 8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NestedCalls)->RangeMultiplier(2)->Range(1000, 8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatBlockSteps)->RangeMultiplier(2)->Range(1000, 8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NestedBlocks)->RangeMultiplier(2)->Range(1000, 8000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
