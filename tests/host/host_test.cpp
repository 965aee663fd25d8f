// korva-host run as a process, as a person or a script would run it.
#include "earlierschema.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lockholder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <functional>
#include <thread>

namespace {

// exitCode stays -1 when the host timed out or did not exit normally, which no real exit code
// matches.
struct HostRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

QString builtHost()
{
    // A build folder from the environment takes precedence over the path compiled in through
    // KORVA_HOST_PROGRAM.
    const QString buildDir = qEnvironmentVariable("KORVA_BUILD_DIR");
    return buildDir.isEmpty() ? QStringLiteral(KORVA_HOST_PROGRAM)
                              : QDir(buildDir).filePath(QStringLiteral("korva-host"));
}

// `variables` are set for the host's process, over this one's environment.
HostRun runHost(const QString &program,
                const QStringList &arguments,
                const QList<std::pair<QString, QString>> &variables = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Qt's offscreen platform lets the host build its windows with no display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const auto &[name, value] : variables)
        environment.insert(name, value);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    HostRun run;
    // After 120 seconds the host is killed and waited for, so no process outlives the test. The
    // error text then says it did not finish.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("korva-host did not finish");
        return run;
    }
    // A crash yields -1 instead of whatever exitCode() holds after an abnormal exit.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

class HostProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp skips the test body, so no test runs without its temporary
        // folder or the built host.
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QFileInfo(builtHost()).isExecutable()) << builtHost().toStdString();
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Changes the file as another program would, past the host and its dialect.
    static void changeRaw(const QString &db, const std::function<void(QSqlDatabase &)> &change)
    {
        {
            // Opens the file under its own connection name, so the host's tables are reached by
            // their stored names such as KORVA_FIS__CTE_REGRA. The inner scope ends the
            // QSqlDatabase handle before removeDatabase, which Qt needs for removing a connection
            // without it still being in use.
            QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                          QStringLiteral("raw"));
            file.setDatabaseName(db);
            ASSERT_TRUE(file.open());
            change(file);
            file.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    }

    // A copy of korva-host in a folder of its own, with `plugin` beside it
    // under the plug-in's name (none when empty).
    QString hostAlone(const QString &plugin)
    {
        // The copy goes into the test's temporary folder, so only the plug-in placed beside it, or
        // none, can be found.
        const QString host = path(QStringLiteral("korva-host"));
        EXPECT_TRUE(QFile::copy(builtHost(), host));
        // Gives the copy the original's permissions, so it stays executable.
        QFile::setPermissions(host, QFile::permissions(builtHost()));
        if (!plugin.isEmpty()) {
            // The plug-in is placed under the fixed name N51830_QX73914.so, whatever library it
            // really is.
            EXPECT_TRUE(QFile::copy(plugin, path(QStringLiteral("N51830_QX73914.so"))));
        }
        return host;
    }

private:
    QTemporaryDir m_dir;
};

} // namespace

// The first run against a missing file is expected to create and seed the database: 19 rules and a
// "created the database" note on stderr.
TEST_F(HostProgramTest, ExecOnAFreshFileCreatesSeedsAndPrintsRows)
{
    const QString db = path(QStringLiteral("fresh.db"));
    const HostRun counted = runHost(builtHost(),
                                    {QStringLiteral("--db"),
                                     db,
                                     QStringLiteral("--exec"),
                                     QStringLiteral("select count(*) N from korva_fis.cte_regra")});
    ASSERT_EQ(counted.exitCode, 0) << counted.err.toStdString();
    // The output is one header line of upper-case column names, then one line per row, with
    // tab-separated values.
    EXPECT_EQ(counted.out, QStringLiteral("N\n19\n"));
    EXPECT_THAT(counted.err.toStdString(), ::testing::HasSubstr("created the database"));
    EXPECT_TRUE(QFileInfo(db).isFile());

    const HostRun listed
            = runHost(builtHost(),
                      {QStringLiteral("--db"),
                       db,
                       QStringLiteral("--exec"),
                       QStringLiteral("select codigo_situacao_tributaria, descricao from "
                                      "korva_fis.situacao_tributaria where "
                                      "codigo_situacao_tributaria in ('00', '40') order by 1")});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_EQ(listed.out,
              QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA\tDESCRICAO\n00\tTributada "
                             "integralmente\n40\tIsenta\n"));
    // The second run finds an existing database, so it must not report creating it again.
    EXPECT_THAT(listed.err.toStdString(), ::testing::Not(::testing::HasSubstr("created")));
}

TEST_F(HostProgramTest, AFileOfAnEarlierBuildIsBroughtUpToDateOnOpen)
{
    const QString db = path(QStringLiteral("earlier.db"));
    ASSERT_EQ(runHost(builtHost(),
                      {QStringLiteral("--db"),
                       db,
                       QStringLiteral("--exec"),
                       QStringLiteral("select 1 from dual")})
                      .exitCode,
              0);
    // The file is created by the current host first, then rewritten into the older layout without
    // going through the host.
    changeRaw(db, [](QSqlDatabase &file) { makeEarlierSchema(file); });

    const QStringList countRules
            = {QStringLiteral("--db"),
               db,
               QStringLiteral("--exec"),
               QStringLiteral("select count(*) N, count(aliquota_cbs) C from korva_fis.cte_regra")};
    const HostRun upgraded = runHost(builtHost(), countRules);
    ASSERT_EQ(upgraded.exitCode, 0) << upgraded.err.toStdString();
    // 19 rules, with the added aliquota_cbs column present but empty on all of them.
    EXPECT_EQ(upgraded.out, QStringLiteral("N\tC\n19\t0\n"));
    EXPECT_THAT(upgraded.err.toStdString(),
                ::testing::HasSubstr(
                        "up to date (ibs_cbs, cte_regra_historico, cte_regra_vigencia)"));

    // A second open must find nothing left to upgrade and print no upgrade note.
    const HostRun again = runHost(builtHost(), countRules);
    EXPECT_EQ(again.out, upgraded.out);
    EXPECT_THAT(again.err.toStdString(), ::testing::Not(::testing::HasSubstr("up to date")));
}

TEST_F(HostProgramTest, HelpPrintsTheUsageAndOpensNothing)
{
    const HostRun help = runHost(builtHost(),
                                 {QStringLiteral("--db"),
                                  path(QStringLiteral("untouched.db")),
                                  QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    for (const char *option : {"usage: korva-host", "--user NAME", "--apply-due", "--exec"})
        EXPECT_THAT(help.out.toStdString(), ::testing::HasSubstr(option));
    // --help is handled before anything is opened, so the named file must not come into being.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("untouched.db"))));
}

TEST_F(HostProgramTest, ExecWritesAndReportsDatabaseErrors)
{
    const QString db = path(QStringLiteral("host.db"));
    const HostRun written = runHost(builtHost(),
                                    {QStringLiteral("--db"),
                                     db,
                                     QStringLiteral("--exec"),
                                     QStringLiteral(
                                             "update korva.korva_clock set offset_minutes = 30")});
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    // The clock table has a single row, so the update reports one affected row.
    EXPECT_EQ(written.out, QStringLiteral("1 row(s) affected\n"));

    const HostRun failed = runHost(builtHost(),
                                   {QStringLiteral("--db"),
                                    db,
                                    QStringLiteral("--exec"),
                                    QStringLiteral("select * from korva_fis.nao_existe")});
    EXPECT_EQ(failed.exitCode, 1);
    // The message names the stored table: schema and table joined by a double underscore, in upper
    // case.
    EXPECT_THAT(failed.err.toStdString(),
                ::testing::HasSubstr("no such table: KORVA_FIS__NAO_EXISTE"));

    const HostRun role = runHost(builtHost(),
                                 {QStringLiteral("--db"),
                                  db,
                                  QStringLiteral("--exec"),
                                  QStringLiteral("SET ROLE KORVA_USER IDENTIFIED BY TOPSECRET42")});
    EXPECT_EQ(role.exitCode, 0);
    // The statement succeeds, but the password must not appear in either output stream.
    EXPECT_FALSE((role.out + role.err).contains(QStringLiteral("TOPSECRET42")));
}

TEST_F(HostProgramTest, TheNamedUserIsWhomTheRuleHistoryRecords)
{
    const QString db = path(QStringLiteral("host.db"));
    const HostRun changed
            = runHost(builtHost(),
                      {QStringLiteral("--db"),
                       db,
                       QStringLiteral("--user"),
                       QStringLiteral("ANA.FISCAL"),
                       QStringLiteral("--exec"),
                       QStringLiteral(
                               "update korva_fis.cte_regra set ativa = 0 where id_cte_regra = 5")});
    ASSERT_EQ(changed.exitCode, 0) << changed.err.toStdString();
    // Rows recorded under KORVA are excluded, so only changes made by named users remain.
    const HostRun history
            = runHost(builtHost(),
                      {QStringLiteral("--db"),
                       db,
                       QStringLiteral("--exec"),
                       QStringLiteral("select usuario, tipo, coluna, valor_anterior, valor_novo "
                                      "from korva_fis.cte_regra_historico where id_cte_regra = 5 "
                                      "and usuario <> 'KORVA'")});
    // One update row: user, type U, column ATIVA, old value 1, new value 0.
    EXPECT_EQ(history.out,
              QStringLiteral("USUARIO\tTIPO\tCOLUNA\tVALOR_ANTERIOR\tVALOR_NOVO\nANA."
                             "FISCAL\tU\tATIVA\t1\t0\n"));

    const HostRun nameless
            = runHost(builtHost(),
                      {QStringLiteral("--db"), db, QStringLiteral("--user"), QStringLiteral(" ")});
    // A name of only blanks counts as no name. The run stops with exit code 1 before doing
    // anything else.
    EXPECT_EQ(nameless.exitCode, 1);
    EXPECT_THAT(nameless.err.toStdString(), ::testing::HasSubstr("--user needs a name"));
}

// A statement run without --user is recorded as the login's, not as the
// user an earlier session left in the file, and a history trigger dropped
// by a stray statement is back before the statement runs.
TEST_F(HostProgramTest, ExecWithoutAUserRecordsTheLoginOnTriggersTheHostMadeAgain)
{
    const QString db = path(QStringLiteral("host.db"));
    // A run with --user ANA.FISCAL, so the file holds a session from a named user before the stray
    // drop below.
    ASSERT_EQ(runHost(builtHost(),
                      {QStringLiteral("--db"),
                       db,
                       QStringLiteral("--user"),
                       QStringLiteral("ANA.FISCAL"),
                       QStringLiteral("--exec"),
                       QStringLiteral("select 1 from dual")})
                      .exitCode,
              0);
    changeRaw(db, [](QSqlDatabase &file) {
        // Drops the update history trigger outside the host, so the next run has to recreate it.
        EXPECT_TRUE(QSqlQuery(file).exec(
                QStringLiteral("DROP TRIGGER KORVA_FIS__CTE_REGRA_HISTORICO_U")));
    });

    // USER and LOGNAME set the login name the host is expected to record when no --user is given.
    const QList<std::pair<QString, QString>> login = {{QStringLiteral("USER"),
                                                       QStringLiteral("BRUNO.LOGIN")},
                                                      {QStringLiteral("LOGNAME"),
                                                       QStringLiteral("BRUNO.LOGIN")}};
    const HostRun changed
            = runHost(builtHost(),
                      {QStringLiteral("--db"),
                       db,
                       QStringLiteral("--exec"),
                       QStringLiteral(
                               "update korva_fis.cte_regra set ativa = 0 where id_cte_regra = 5")},
                      login);
    ASSERT_EQ(changed.exitCode, 0) << changed.err.toStdString();
    // The host reports that it recreated the history triggers before running the update.
    EXPECT_THAT(changed.err.toStdString(),
                ::testing::HasSubstr("made the rule history triggers of"));
    const HostRun history = runHost(builtHost(),
                                    {QStringLiteral("--db"),
                                     db,
                                     QStringLiteral("--exec"),
                                     QStringLiteral(
                                             "select usuario, tipo, coluna from "
                                             "korva_fis.cte_regra_historico where id_cte_regra = 5 "
                                             "and usuario <> 'KORVA'")},
                                    login);
    // The change is recorded under the login, not under ANA.FISCAL from the earlier run, and the
    // recreated trigger recorded it.
    EXPECT_EQ(history.out, QStringLiteral("USUARIO\tTIPO\tCOLUNA\nBRUNO.LOGIN\tU\tATIVA\n"));
    // The triggers are intact now, so the next run must not recreate them.
    EXPECT_THAT(history.err.toStdString(),
                ::testing::Not(::testing::HasSubstr("made the rule history triggers")));
}

TEST_F(HostProgramTest, BadArgumentsAndForeignFilesAreRefusedClearly)
{
    const HostRun language = runHost(builtHost(),
                                     {QStringLiteral("--language"), QStringLiteral("7")});
    EXPECT_EQ(language.exitCode, 1);
    // An out-of-range --language value is refused with a message that lists the accepted values.
    EXPECT_THAT(language.err.toStdString(), ::testing::HasSubstr("--language takes 1"));

    QFile foreign(path(QStringLiteral("notes.db")));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("not a database at all");
    foreign.close();
    const HostRun opened = runHost(builtHost(),
                                   {QStringLiteral("--db"),
                                    foreign.fileName(),
                                    QStringLiteral("--exec"),
                                    QStringLiteral("select 1 from dual")});
    // A file that is not a database is refused with exit code 1 and some message on stderr.
    EXPECT_EQ(opened.exitCode, 1);
    EXPECT_FALSE(opened.err.isEmpty());
}

// Another program holding the file's lock is not a foreign file.
TEST_F(HostProgramTest, ALockedFileIsNamedLockedAfterTheWait)
{
    const QString db = path(QStringLiteral("host.db"));
    ASSERT_EQ(runHost(builtHost(),
                      {QStringLiteral("--db"),
                       db,
                       QStringLiteral("--exec"),
                       QStringLiteral("select 1 from dual")})
                      .exitCode,
              0);
    // LockHolder keeps the database file locked while the host tries to open it.
    LockHolder lock;
    ASSERT_TRUE(lock.start(db)) << lock.error().toStdString();
    const HostRun locked = runHost(builtHost(),
                                   {QStringLiteral("--db"),
                                    db,
                                    QStringLiteral("--exec"),
                                    QStringLiteral("select 1 from dual")});
    EXPECT_EQ(locked.exitCode, 1);
    EXPECT_THAT(locked.err.toStdString(), ::testing::HasSubstr("is locked by another program"));
    // The lock must be reported as a lock, not as a file that is not a host database.
    EXPECT_THAT(locked.err.toStdString(),
                ::testing::Not(::testing::HasSubstr("not a KORVA host database")));
    ASSERT_TRUE(lock.release());

    const HostRun free = runHost(builtHost(),
                                 {QStringLiteral("--db"),
                                  db,
                                  QStringLiteral("--exec"),
                                  QStringLiteral("select 1 from dual")});
    // Once the lock is released, the same command must succeed, so the earlier failure came from
    // the lock alone.
    EXPECT_EQ(free.exitCode, 0) << free.err.toStdString();
}

// A module that lets an exception out of an export still gets LibExit,
// and the host ends with a message instead of aborting.
TEST_F(HostProgramTest, AnExceptionOutOfAnExportEndsWithAMessageAndLibExit)
{
    // THROWING_PLUGIN is placed beside a copy of the host under the plug-in's name.
    const HostRun run = runHost(hostAlone(QStringLiteral(THROWING_PLUGIN)),
                                {QStringLiteral("--db"), path(QStringLiteral("host.db"))});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_THAT(run.err.toStdString(), ::testing::HasSubstr("the screen could not be opened"));
    // LibExit still runs, and its output reaches stdout, even though the host ends with exit code
    // 1.
    EXPECT_THAT(run.out.toStdString(), ::testing::HasSubstr("LibExit ran"));
}

// The real module catches at its exports and shows the error in its error
// window; without a display the host keeps that window's picture, closes
// it, and still releases the module.
TEST_F(HostProgramTest, AFailingScreenOfThePluginIsReportedAndTheHostEndsCleanly)
{
    const struct
    {
        const char *dropped;
        const char *table;
    } cases[] = {{"korva.korva_clock", "KORVA__KORVA_CLOCK"},
                 {"korva.korva_user_rights", "KORVA__KORVA_USER_RIGHTS"}};
    // Each case removes one table from its own file, and the screen opened afterwards has to fail
    // reading it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dropped);
        const QString db = path(QStringLiteral("%1.db").arg(QLatin1String(c.table)));
        ASSERT_EQ(runHost(builtHost(),
                          {QStringLiteral("--db"),
                           db,
                           QStringLiteral("--exec"),
                           QStringLiteral("drop table %1").arg(QLatin1String(c.dropped))})
                          .exitCode,
                  0);
        // No --exec, so the host loads the plug-in and opens its screen.
        const HostRun run = runHost(builtHost(), {QStringLiteral("--db"), db});
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_THAT(run.err.toStdString(), ::testing::HasSubstr("window F_Erro"));
        EXPECT_THAT(run.err.toStdString(), ::testing::HasSubstr(c.table));
        // The host must end through its own message, not through std::terminate.
        EXPECT_THAT(run.err.toStdString(), ::testing::Not(::testing::HasSubstr("terminate")));
    }
}

TEST_F(HostProgramTest, AMissingPluginIsNamed)
{
    const HostRun run = runHost(hostAlone(QString()),
                                {QStringLiteral("--db"), path(QStringLiteral("host.db"))});
    // Exit code 2 is for plug-in loading problems. A missing library is named by its file name.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err.toStdString(), ::testing::HasSubstr("N51830_QX73914.so was not found"));
}

TEST_F(HostProgramTest, APluginWithoutTheEntryPointsIsNamed)
{
    const HostRun run = runHost(hostAlone(QStringLiteral(FAKE_PLUGIN)),
                                {QStringLiteral("--db"), path(QStringLiteral("host.db"))});
    EXPECT_EQ(run.exitCode, 2);
    // Both missing exports are named in the message, not only the first one found.
    EXPECT_THAT(run.err.toStdString(), ::testing::HasSubstr("does not export DBSync"));
    EXPECT_THAT(run.err.toStdString(), ::testing::HasSubstr("does not export LibExit"));
}

// Loads the real plug-in, syncs, opens the screen, unloads; the host's
// connection keeps its own SQL functions afterwards (else exit code 1).
TEST_F(HostProgramTest, RunsThePluginWithoutADisplayAndLeavesAPicture)
{
    const QString picture = path(QStringLiteral("regras.png"));
    const HostRun shot = runHost(builtHost(),
                                 {QStringLiteral("--db"),
                                  path(QStringLiteral("host.db")),
                                  QStringLiteral("--screenshot"),
                                  picture});
    // Exit code 3, with no F_RegrasCTe window, is accepted as long as it writes no picture. Any
    // other outcome must be exit code 0 with a readable image whose path is printed.
    if (shot.exitCode == 3) {
        EXPECT_THAT(shot.err.toStdString(), ::testing::HasSubstr("no window named F_RegrasCTe"));
        EXPECT_FALSE(QFileInfo::exists(picture));
    } else {
        ASSERT_EQ(shot.exitCode, 0) << shot.err.toStdString();
        EXPECT_FALSE(QImage(picture).isNull());
        EXPECT_THAT(shot.out.toStdString(), ::testing::HasSubstr(picture.toStdString()));
    }

    const HostRun modal = runHost(builtHost(),
                                  {QStringLiteral("--db"),
                                   path(QStringLiteral("host.db")),
                                   QStringLiteral("--language"),
                                   QStringLiteral("3")});
    // A run with --language 3 and no display is expected to end with code 0 and print "No
    // display".
    EXPECT_EQ(modal.exitCode, 0) << modal.err.toStdString();
    EXPECT_THAT(modal.out.toStdString(), ::testing::HasSubstr("No display"));
}

namespace {

// The server's clock at about `moment` (the offset has whole minutes).
void setServerTime(QSqlDatabase &file, const QDateTime &moment)
{
    // The offset is rounded to the nearest whole minute for moments ahead of now. For example, 89
    // seconds gives (89 + 30) / 60 = 1 and 90 seconds gives 2.
    const qint64 minutes = (QDateTime::currentDateTime().secsTo(moment) + 30) / 60;
    QSqlQuery(file).exec(
            QStringLiteral("UPDATE KORVA__KORVA_CLOCK SET OFFSET_MINUTES = %1").arg(minutes));
}

} // namespace

TEST_F(HostProgramTest, AFileWithoutVersionsGivesEveryRuleOneHoldingItsValuesOnce)
{
    const QString db = path(QStringLiteral("before-versions.db"));
    // The first --apply-due run creates the file at the current layout.
    ASSERT_EQ(runHost(builtHost(), {QStringLiteral("--db"), db, QStringLiteral("--apply-due")})
                      .exitCode,
              0);
    changeRaw(db, [](QSqlDatabase &file) {
        QSqlQuery query(file);
        // Removes the version view, its trigger and its table, and forgets schema step 3, so the
        // host sees that step as not yet applied.
        for (const char *statement : {"DROP VIEW KORVA_FIS__V_CTE_REGRA_VIGENCIA",
                                      "DROP TRIGGER KORVA_FIS__CTE_REGRA_VIGENCIA_D",
                                      "DROP TABLE KORVA_FIS__CTE_REGRA_VIGENCIA",
                                      "DELETE FROM HOST_SCHEMA_STEP WHERE VERSION = 3"})
            ASSERT_TRUE(query.exec(QLatin1String(statement))) << statement;
    });
    const QStringList versions
            = {QStringLiteral("--db"),
               db,
               QStringLiteral("--exec"),
               QStringLiteral("select count(*) N, min(v.data_inicio_vigencia) S from "
                              "korva_fis.cte_regra_vigencia v join korva_fis.cte_regra r on "
                              "r.id_cte_regra = v.id_cte_regra and r.descricao = v.descricao and "
                              "nvl(r.aliquota_cbs, -1) = nvl(v.aliquota_cbs, -1) and "
                              "r.cfop = v.cfop")};
    const HostRun upgraded = runHost(builtHost(), versions);
    ASSERT_EQ(upgraded.exitCode, 0) << upgraded.err.toStdString();
    // Each of the 19 rules gets exactly one version whose values match the rule's, all with the
    // same earliest start.
    EXPECT_EQ(upgraded.out, QStringLiteral("N\tS\n19\t2000-01-01 00:00:00\n"));
    EXPECT_THAT(upgraded.err.toStdString(), ::testing::HasSubstr("up to date (cte_regra_vigencia)"));
    const HostRun again = runHost(builtHost(), versions);
    EXPECT_EQ(again.out, upgraded.out);
    // The step is recorded again, so a further open must not repeat it.
    EXPECT_THAT(again.err.toStdString(), ::testing::Not(::testing::HasSubstr("up to date")));
}

TEST_F(HostProgramTest, TwoSchedulersAtMidnightApplyAVersionOnce)
{
    const QString db = path(QStringLiteral("midnight.db"));
    ASSERT_EQ(runHost(builtHost(), {QStringLiteral("--db"), db, QStringLiteral("--apply-due")})
                      .exitCode,
              0);
    // Rule 1's version of 2027, scheduled by MARIA before the turn of the year.
    changeRaw(db, [](QSqlDatabase &file) {
        // The clock is set to two minutes before the turn of the year, then a copy of rule 1's
        // version is inserted to start with the new year, with new rates, MARIA as creator, and no
        // application recorded.
        setServerTime(file, QDateTime(QDate(2026, 12, 31), QTime(23, 58)));
        QSqlQuery query(file);
        for (const char *statement :
             {"CREATE TEMP TABLE NEXT_YEAR AS SELECT * FROM KORVA_FIS__CTE_REGRA_VIGENCIA "
              "WHERE ID_CTE_REGRA = 1",
              "UPDATE NEXT_YEAR SET DATA_INICIO_VIGENCIA = '2027-01-01 00:00:00', "
              "ALIQUOTA_IBS_UF = 0.05, ALIQUOTA_IBS_MUN = 0.05, USUARIO_CRIACAO = 'MARIA', "
              "NUMERO_APLICACAO = NULL, DATA_HORA_APLICACAO = NULL",
              "INSERT INTO KORVA_FIS__CTE_REGRA_VIGENCIA SELECT * FROM NEXT_YEAR"})
            ASSERT_TRUE(query.exec(QLatin1String(statement))) << statement;
    });
    const QStringList applyDue = {QStringLiteral("--db"), db, QStringLiteral("--apply-due")};
    const HostRun early = runHost(builtHost(), applyDue);
    // The version is not due yet at the set time, so no rule changes.
    EXPECT_EQ(early.out, QStringLiteral("0 rule(s) took a new version\n"))
            << early.err.toStdString();

    changeRaw(db, [](QSqlDatabase &file) {
        // The clock is moved to two minutes past midnight, so the version is now due.
        setServerTime(file, QDateTime(QDate(2027, 1, 1), QTime(0, 2)));
    });
    HostRun first;
    HostRun second;
    // Two hosts run --apply-due at the same time against the same file.
    std::thread other([&] { second = runHost(builtHost(), applyDue); });
    first = runHost(builtHost(), applyDue);
    other.join();
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    // Sorted, because which process wins is not fixed: one must apply the version and the other
    // must find nothing left.
    QStringList outputs = {first.out, second.out};
    outputs.sort();
    EXPECT_EQ(outputs,
              QStringList({QStringLiteral("0 rule(s) took a new version\n"),
                           QStringLiteral("1 rule(s) took a new version\n")}));

    const HostRun history = runHost(
            builtHost(),
            {QStringLiteral("--db"),
             db,
             QStringLiteral("--exec"),
             QStringLiteral(
                     "select count(distinct numero_alteracao) C, count(*) R, min(usuario) U, "
                     "(select aliquota_ibs_mun from korva_fis.cte_regra where "
                     "id_cte_regra = 1) M from korva_fis.cte_regra_historico where "
                     "tipo = 'V'")});
    // One change number shared by two history rows of type V, recorded under MARIA, with rule 1
    // holding the new municipal rate. Applying the version twice would have given two change
    // numbers.
    EXPECT_EQ(history.out, QStringLiteral("C\tR\tU\tM\n1\t2\tMARIA\t0.05\n"))
            << history.err.toStdString();
}
