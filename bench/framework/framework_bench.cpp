// A list screen over 100,000 rows: showing it (and reading its rows without a
// screen) and sorting it by a click on a column title, each beside raw sqlite3
// reading the same statement.
#include "db/databasealias.h"
#include "framework/dbgrid.h"
#include "framework/tf_entrygrid5.h"

#include "db/database.h"
#include "db/dialect/sqldialect.h"
#include "db/field.h"
#include "db/query.h"

#include "hostdb/hostdatabase.h"
#include "ratioreporter.h"

#include <QApplication>
#include <QHeaderView>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>

using namespace korva;

namespace {

constexpr int Rows = 100000;
const QString Select = "SELECT CODIGO, NOME, VALOR FROM KORVA_FIS.BENCH";

struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<host::HostDatabase> host;
    std::unique_ptr<db::Database> database;

    Fixture()
    {
        host = host::HostDatabase::create(dir.filePath("bench.db"));
        QSqlQuery query(host->connection());
        query.exec("CREATE TABLE KORVA_FIS__BENCH (CODIGO NUMBER(9) PRIMARY KEY, "
                   "NOME VARCHAR2(40), VALOR NUMBER(15,2))");
        host->connection().transaction();
        query.prepare("INSERT INTO KORVA_FIS__BENCH VALUES (?, ?, ?)");
        for (int i = 0; i < Rows; ++i) {
            query.addBindValue(i + 1);
            query.addBindValue(
                    QStringLiteral("CLIENTE %1").arg((i * 7919) % Rows, 6, 10, QLatin1Char('0')));
            query.addBindValue((i % 1000) * 1.25);
            query.exec();
        }
        host->connection().commit();
        database = std::make_unique<db::Database>();
        database->setAliasName(korva::db::kDatabaseAlias);
        database->adopt(&host->connection());
    }

    sqlite3 *handle() const
    {
        return *static_cast<sqlite3 *const *>(host->connection().driver()->handle().data());
    }
};

Fixture &fixture()
{
    static Fixture instance;
    return instance;
}

class BenchList : public framework::TF_EntryGrid5
{
public:
    BenchList()
    {
        MainTable->SQL() << Select << "/* Clausula WHERE */"
                         << "/* Clausula ORDER BY */"
                         << "ORDER BY CODIGO";
        Grid = new framework::DbGrid(clientArea());
        Grid->setDataSource(DS_MainTable);
        (new QVBoxLayout(clientArea()))->addWidget(Grid);
        connect(Grid, &framework::DbGrid::titleClicked, this, [this](int column) {
            CliqueTitulo(Grid, column);
        });
    }
};

// Reads every row and column of a statement, as a list read does.
void rawRead(sqlite3 *handle, const QString &sql, benchmark::State &state)
{
    const QByteArray text = db::SqlDialect::translate(sql, fixture().host->connection()).toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(handle, text.constData(), -1, &statement, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(handle));
        return;
    }
    int rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_int64(statement, 0));
        benchmark::DoNotOptimize(sqlite3_column_text(statement, 1));
        benchmark::DoNotOptimize(sqlite3_column_double(statement, 2));
        ++rows;
    }
    sqlite3_finalize(statement);
    if (rows != Rows)
        state.SkipWithError("wrong row count");
}

void BM_ListShow(benchmark::State &state)
{
    fixture();
    for (auto _ : state) {
        BenchList list;
        list.ShowModeless();
        QApplication::processEvents();
        benchmark::DoNotOptimize(list.MainTable->RecordCount());
    }
}

// The list's read alone, without a screen: tells the read's share of the
// list's time from the widgets' share.
void BM_QueryOpen(benchmark::State &state)
{
    fixture();
    for (auto _ : state) {
        db::Query query;
        query.setDatabaseName(korva::db::kDatabaseAlias);
        query.SQL() << Select << "ORDER BY CODIGO";
        query.Open();
        benchmark::DoNotOptimize(query.RecordCount());
    }
}

void BM_RawSqliteShow(benchmark::State &state)
{
    sqlite3 *handle = fixture().handle();
    for (auto _ : state)
        rawRead(handle, Select + "\nORDER BY CODIGO", state);
}

void BM_ListSortByTitle(benchmark::State &state)
{
    fixture();
    BenchList list;
    list.ShowModeless();
    QApplication::processEvents();
    QHeaderView *header = list.Grid->horizontalHeader();
    const int nome = list.MainTable->FieldByName("NOME").Index();
    const QPoint title(header->sectionViewportPosition(nome) + 5, 5);
    for (auto _ : state) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
        QApplication::processEvents();
    }
    if (list.MainTable->SQL().last() != "ORDER BY \"NOME\"" || list.MainTable->RecordCount() != Rows)
        state.SkipWithError("the title click did not sort");
}

void BM_RawSqliteSortByName(benchmark::State &state)
{
    sqlite3 *handle = fixture().handle();
    for (auto _ : state)
        rawRead(handle, Select + "\nORDER BY \"NOME\"", state);
}

BENCHMARK(BM_ListShow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSqliteShow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListSortByTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSqliteSortByName)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("list shown", "BM_ListShow", "BM_RawSqliteShow", "(goal <= 1.3)");
    reporter.printRatio("list read without a screen", "BM_QueryOpen", "BM_RawSqliteShow", "");
    reporter.printRatio("list sorted by a title",
                        "BM_ListSortByTitle",
                        "BM_RawSqliteSortByName",
                        "");
    benchmark::Shutdown();
    return 0;
}
