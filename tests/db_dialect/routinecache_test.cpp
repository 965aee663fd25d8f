// The routines a connection reads once and keeps: every statement still
// sees the file as it is now, whoever changed it.
#include "hostdatabasefixture.h"

#include "db/dialect/sqldialect.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <functional>

using korva::db::SqlDialect;

namespace {

// A fresh database has no GET_RESPOSTA routine. defineAnswer adds it with body '41', which later
// translations inline as "(41)".
const QString answerQuery = QStringLiteral("select korva.pkg_korva.get_resposta from dual");
const QString defineAnswer = QStringLiteral(
        "INSERT INTO DIALECT_ROUTINE (NAME, STEP, KIND, BODY) VALUES "
        "('KORVA.PKG_KORVA.GET_RESPOSTA', 1, 'FUNCTION', '41')");

// Reads the sqlite3 pointer that the Qt driver keeps in its handle variant.
sqlite3 *handleOf(const QSqlDatabase &db)
{
    return *static_cast<sqlite3 *const *>(db.driver()->handle().constData());
}

// Runs raw SQL without translation. On failure it records the statement and the engine's message,
// and it returns whether the statement ran.
bool exec(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    const bool ok = query.exec(sql);
    EXPECT_TRUE(ok) << sql.toStdString() << ": " << query.lastError().text().toStdString();
    return ok;
}

// A connection of its own to a file, closed and removed with the scope.
class OtherConnection
{
public:
    // Opens a named connection to the file and installs the dialect on it.
    OtherConnection(const QString &path, const QString &name)
        : m_name(name)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        SqlDialect::install(db);
    }
    // The inner scope destroys the local QSqlDatabase copy before removeDatabase is called. The
    // dialect is uninstalled before the close.
    ~OtherConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            SqlDialect::uninstall(db);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

// The statements a connection sends while it is watched.
class StatementLog
{
public:
    explicit StatementLog(const QSqlDatabase &db)
        : m_connection(handleOf(db))
    {
        // With SQLITE_TRACE_STMT, SQLite calls record as each statement starts, passing its text.
        sqlite3_trace_v2(m_connection, SQLITE_TRACE_STMT, record, &m_texts);
    }
    // Detaches the trace, so the callback never writes into m_texts after it is destroyed.
    ~StatementLog() { sqlite3_trace_v2(m_connection, 0, nullptr, nullptr); }
    const QStringList &texts() const { return m_texts; }

private:
    // The fourth argument is the statement's SQL text. The return value is ignored for this trace
    // kind, and 0 is returned.
    static int record(unsigned, void *texts, void *, void *sql)
    {
        const QString text = QString::fromUtf8(static_cast<const char *>(sql));
        if (!text.startsWith(
                    QLatin1StringView("--"))) // a step inside a statement, not one of its own
            static_cast<QStringList *>(texts)->append(text);
        return 0;
    }
    sqlite3 *m_connection;
    QStringList m_texts;
};

} // namespace

class RoutineCacheTest : public HostDatabaseTest
{};

TEST_F(RoutineCacheTest, ANewRoutineIsSeenByTheNextStatementWhoeverDefinedIt)
{
    // route labels the failure trace. define adds the routine through one of several paths, given
    // the connection under test and the file path.
    struct Case
    {
        const char *route;
        std::function<void(QSqlDatabase &own, const QString &path)> define;
    };
    const QList<Case> cases{
            {"this connection", [](QSqlDatabase &own, const QString &) { exec(own, defineAnswer); }},
            {"this connection, in a transaction still open",
             [](QSqlDatabase &own, const QString &) {
                 // The transaction is left open. The routine is uncommitted, yet the same
                 // connection's next statement must still see it.
                 exec(own, QStringLiteral("BEGIN"));
                 exec(own, defineAnswer);
             }},
            {"another connection to the file",
             [](QSqlDatabase &, const QString &path) {
                 // The other connection closes when the lambda returns, so its insert is committed
                 // before the host reads.
                 OtherConnection other(path, QStringLiteral("other"));
                 exec(other.db(), defineAnswer);
             }},
            {"another connection, by replacing the routine table",
             [](QSqlDatabase &, const QString &path) {
                 // Dropping and recreating the routine table checks that the cache notices a
                 // replaced table, not just new rows.
                 OtherConnection other(path, QStringLiteral("other"));
                 exec(other.db(),
                      QStringLiteral(
                              "CREATE TABLE ROUTINES_BEFORE AS SELECT * FROM DIALECT_ROUTINE"));
                 exec(other.db(), QStringLiteral("DROP TABLE DIALECT_ROUTINE"));
                 exec(other.db(),
                      QStringLiteral(
                              "CREATE TABLE DIALECT_ROUTINE AS SELECT * FROM ROUTINES_BEFORE"));
                 exec(other.db(), defineAnswer);
             }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.route);
        // Each case gets its own fresh file, so no case can see a routine defined by another.
        FreshHostDatabase fresh;
        QSqlDatabase &own = fresh->connection();
        // Before define runs, the routine is unknown and execute throws.
        EXPECT_THROW(fresh->execute(answerQuery), korva::host::HostError) << "no such routine yet";
        c.define(own, fresh->path());
        EXPECT_EQ(fresh.scalar(answerQuery).toInt(), 41);
        // The body is changed with a raw update on the same connection. The next statement must
        // use '42' without any reload call.
        exec(own,
             QStringLiteral("UPDATE DIALECT_ROUTINE SET BODY = '42' WHERE NAME = "
                            "'KORVA.PKG_KORVA.GET_RESPOSTA'"));
        EXPECT_EQ(fresh.scalar(answerQuery).toInt(), 42) << "a changed body counts at once";
        // Only the open-transaction case leaves autocommit off. The rollback ends that transaction
        // before the fresh database goes out of scope.
        if (!sqlite3_get_autocommit(handleOf(own)))
            exec(own, QStringLiteral("ROLLBACK"));
    }
}

TEST_F(RoutineCacheTest, AStatementAfterACreateSeesTheNewObject)
{
    run(QStringLiteral("create table korva_fis.nova_tabela (codigo number(5))"));
    run(QStringLiteral("insert into korva_fis.nova_tabela (codigo) values (7)"));
    // The view doubles codigo, so the 7 inserted above reads back as 14.
    run(QStringLiteral("create view korva_fis.nova_visao as select codigo * 2 dobro from "
                       "korva_fis.nova_tabela"));
    EXPECT_EQ(value(QStringLiteral("select dobro from korva_fis.nova_visao")).toInt(), 14);

    // A file whose routine table comes only after the first statement.
    OtherConnection plain(filePath(QStringLiteral("plain.db")), QStringLiteral("plain"));
    const QString sql = QStringLiteral("select korva.pkg_korva.get_resposta from dual");
    // The file has no routine table yet, so the body cannot be inlined.
    EXPECT_FALSE(SqlDialect::translate(sql, plain.db()).contains(QLatin1StringView("41")));
    exec(plain.db(), QStringLiteral("CREATE TABLE DIALECT_ROUTINE (NAME, STEP, KIND, BODY)"));
    exec(plain.db(), defineAnswer);
    // The table was created after the first translation. The next translation must find it and
    // inline the body as "(41)".
    EXPECT_TRUE(SqlDialect::translate(sql, plain.db()).contains(QLatin1StringView("(41)")));
}

TEST_F(RoutineCacheTest, TheKeptRoutinesTranslateAsAFreshReadingAndAreNotReadAgain)
{
    const QStringList statements{
            QStringLiteral("SELECT NVL(korva.pkg_korva.get_NO_INSERT,0) NO_INSERT, "
                           "NVL(korva.pkg_korva.get_NO_UPDATE,0) "
                           "NO_UPDATE, NVL(korva.pkg_korva.get_NO_DELETE,0) NO_DELETE from DUAL"),
            QStringLiteral(
                    "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); KORVA.SET_NLS_PARAMETERS; END;"),
            QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"),
            QStringLiteral("select korva.pkg_erro.mensagem_erro(:1) mensagem from dual"),
            QStringLiteral("INSERT INTO KORVA_FIS.CTE_REGRA R (R.ID_CTE_REGRA) VALUES "
                           "(KORVA_FIS.SQ_CTE_REGRA.NEXTVAL)"),
            QStringLiteral("BEGIN KORVA.PKG_NAO_EXISTE.FAZ(1); END;"),
    };
    // The first translations are made while the routines may still be read from the file.
    QList<QStringList> first;
    for (const QString &sql : statements)
        first.append(SqlDialect::statements(sql, connection()));

    // The log starts only now, so reads made during the first translations are not counted.
    StatementLog log(connection());
    for (qsizetype i = 0; i < statements.size(); ++i)
        EXPECT_EQ(SqlDialect::statements(statements.at(i), connection()), first.at(i))
                << statements.at(i).toStdString();
    // With nothing changed, a repeat translation must not query the routine table or the schema
    // table.
    for (const QString &text : log.texts()) {
        EXPECT_FALSE(text.contains(QLatin1StringView("DIALECT_ROUTINE"))
                     || text.contains(QLatin1StringView("sqlite_master")))
                << "read again though nothing changed: " << text.toStdString();
    }
    // A cheap check of the file is allowed, but at most one statement per translated text.
    EXPECT_LE(log.texts().size(), statements.size())
            << "one check of the file per statement at most: "
            << log.texts().join(QLatin1Char('\n')).toStdString();

    // A new connection reads the routines fresh. Its translations must match the ones the cached
    // connection produced.
    OtherConnection fresh(filePath(QStringLiteral("host.db")), QStringLiteral("fresh"));
    for (qsizetype i = 0; i < statements.size(); ++i)
        EXPECT_EQ(SqlDialect::statements(statements.at(i), fresh.db()), first.at(i))
                << statements.at(i).toStdString();
}

TEST_F(RoutineCacheTest, AConnectionNeverKeepsTheRoutinesOfAClosedOne)
{
    // Two files that give one routine different bodies, opened in turn on
    // connections that SQLite is free to place where the last one was.
    database.close();
    // The two files differ only in the body of GET_EMPRESA: 11 for a.db and 22 for b.db.
    for (const char *file : {"a.db", "b.db"}) {
        auto host = korva::host::HostDatabase::create(filePath(QString::fromLatin1(file)));
        host->execute(QStringLiteral("update dialect_routine set body = '%1' where name = "
                                     "'KORVA.PKG_KORVA.GET_EMPRESA'")
                              .arg(file[0] == 'a' ? 11 : 22));
    }
    // The rounds alternate files: rounds 0, 2 and 4 open a.db, and rounds 1, 3 and 5 open b.db.
    // Each round reuses the connection name "turn" after the previous one was removed.
    for (int round = 0; round < 6; ++round) {
        const bool a = round % 2 == 0;
        OtherConnection turn(filePath(QLatin1StringView(a ? "a.db" : "b.db")),
                             QStringLiteral("turn"));
        const QString translated
                = SqlDialect::translate(QStringLiteral(
                                                "select korva.pkg_korva.get_empresa from dual"),
                                        turn.db());
        // Each round must inline its own file's body: "(11)" for a.db and "(22)" for b.db.
        EXPECT_TRUE(translated.contains(QLatin1StringView(a ? "(11)" : "(22)")))
                << "round " << round << ": " << translated.toStdString();
    }
}
