/*
 * Tests the plug-in as a host uses it: LoadedPlugin loads it, DBSync attaches the fixture's
 * connection, Ex_F_RegrasCTe opens the rules screen, and LibExit and unload tear it down. Each
 * fixture test starts from a fresh host database. Screens are found among the top-level widgets by
 * object name, so the screen a call opened is the one missing from a list taken before the call.
 * Two tests run separate host programs under QProcess and judge them only by their "key=value"
 * output, stderr, exit status and exit code: one host has no QApplication or only a core one, and
 * the other keeps a query open across the unload.
 */
#include "sessionrows.h"
#include "loadedplugin.h"

#include "hostdb/hostdatabase.h"
#include "korva/plugin.h"

#include <QApplication>
#include <QProcess>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QWidget>

#include <dlfcn.h>

#include <gtest/gtest.h>

namespace {
// Collects every top-level widget whose objectName equals name. An empty result means none is
// open, which is how the tests check that LibExit closed the screens.
QList<QWidget *> topLevels(const QString &name)
{
    QList<QWidget *> found;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == name)
            found << widget;
    return found;
}

// The list screen the last Ex_F_RegrasCTe opened.
QWidget *newScreen(const QList<QWidget *> &before)
{
    // Returns the first F_RegrasCTe top-level that is not in before. With an empty before, this is
    // just the first one found, so callers pass {} only when no such screen can be open yet.
    for (QWidget *widget : topLevels(QStringLiteral("F_RegrasCTe")))
        if (!before.contains(widget))
            return widget;
    // Every such screen was already open, so the call opened none.
    return nullptr;
}

class PluginHostTest : public ::testing::Test
{
protected:
    // Used through -> for the connection, the file path and the session parameters, and through .
    // for one-value queries.
    FreshHostDatabase fixture;
};
} // namespace

// nm -D --defined-only lists the symbols the library defines for dynamic linking. The set must be
// exactly the four entry points: an extra export or a missing one fails the test.
TEST(PluginLibrary, ExportsOnlyItsEntryPoints)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"),
             {QStringLiteral("-D"), QStringLiteral("--defined-only"), pluginLibraryPath()});
    // Allows 30 s. If nm hangs or cannot start, the test stops before any output is read.
    ASSERT_TRUE(nm.waitForFinished(30000));
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
    QSet<QString> names;
    // Each nm line ends with the symbol name, e.g. "0000000000012340 T DBSync" gives DBSync, so
    // the last field separated by spaces is taken.
    for (const QString &line : QString::fromLocal8Bit(nm.readAllStandardOutput())
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        names << line.split(QLatin1Char(' '), Qt::SkipEmptyParts).last();
    EXPECT_EQ(names,
              (QSet<QString>{QStringLiteral("DBSync"),
                             QStringLiteral("Ex_F_RegrasCTe"),
                             QStringLiteral("LibExit"),
                             QStringLiteral("AplicaVigencias")}));
}

TEST_F(PluginHostTest, SessionRowsSetTheLanguageOfFormsCreatedAfterwards)
{
    LoadedPlugin plugin;
    // LANGUAGE 2 is expected to make the next form Spanish. DBSync takes the session rows up,
    // which is why none are left right after it.
    fixture->writeSessionParameters({{QStringLiteral("LANGUAGE"), QStringLiteral("2")}});
    plugin.DBSync(nullptr, &fixture->connection(), nullptr);
    EXPECT_EQ(sessionRows(fixture), 0);

    // With 0, the call returns while the screen stays open, which the visibility check and
    // newScreen rely on.
    plugin.Ex_F_RegrasCTe(nullptr, 0);
    QWidget *spanish = newScreen({});
    ASSERT_NE(spanish, nullptr);
    EXPECT_TRUE(spanish->isVisible());
    EXPECT_EQ(spanish->windowTitle(), QStringLiteral("Regla CT-e"));

    // No new rows: Portuguese again.
    plugin.DBSync(nullptr, &fixture->connection(), nullptr);
    // Taken before the second call, so newScreen picks the new Portuguese window and not the
    // Spanish one that is still open.
    const QList<QWidget *> before = topLevels(QStringLiteral("F_RegrasCTe"));
    plugin.Ex_F_RegrasCTe(nullptr, 0);
    QWidget *portuguese = newScreen(before);
    ASSERT_NE(portuguese, nullptr);
    EXPECT_EQ(portuguese->windowTitle(), QStringLiteral("Regra CT-e"));

    // LibExit must close every F_RegrasCTe the module opened, here both the Spanish and the
    // Portuguese one.
    plugin.LibExit();
    EXPECT_TRUE(topLevels(QStringLiteral("F_RegrasCTe")).isEmpty());
}

TEST_F(PluginHostTest, LibExitFreesTheGlobalsInOrder)
{
    LoadedPlugin plugin;
    plugin.DBSync(nullptr, &fixture->connection(), nullptr);
    // The expected order of destruction. The data module is not a top-level widget; it is looked
    // up as a direct child of the application.
    const QStringList order{QStringLiteral("F_PesquisaGlobal5"),
                            QStringLiteral("F_PesquisaGlobal2"),
                            QStringLiteral("F_PesquisaGlobal"),
                            QStringLiteral("F_Erro"),
                            QStringLiteral("DataModule_Library")};
    QStringList freed;
    for (const QString &name : order) {
        // For each of the other names, the first top-level widget with that name is taken.
        QObject *global = name == QStringLiteral("DataModule_Library")
                                  ? qApp->findChild<QObject *>(name, Qt::FindDirectChildrenOnly)
                                  : topLevels(name).value(0);
        ASSERT_NE(global, nullptr) << name.toStdString();
        // name is captured by value because the loop variable changes. freed grows as each
        // destroyed signal fires during LibExit, so its order is the order of destruction.
        QObject::connect(global, &QObject::destroyed, [&freed, name] { freed << name; });
    }
    plugin.LibExit();
    // Fails on a different order, and also on a global that LibExit left alive, because freed
    // would then be shorter.
    EXPECT_EQ(freed, order);
}

TEST_F(PluginHostTest, HostConnectionKeepsWorkingAfterUnloadWithAndWithoutItsOwnDialect)
{
    // A second connection of the host to the same file, without the dialect's functions.
    {
        // The host's own second connection to the same database file, named "plain".
        QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                       QStringLiteral("plain"));
        plain.setDatabaseName(fixture->path());
        ASSERT_TRUE(plain.open());
        {
            LoadedPlugin plugin;
            plugin.DBSync(nullptr, &fixture->connection(), nullptr);
            plugin.DBSync(nullptr, &plain, nullptr); // attached when LibExit runs
            // Opening the screen makes the module run SQL on the connection before the module goes
            // away.
            plugin.Ex_F_RegrasCTe(nullptr, 0);
            plugin.LibExit();
            // Unloading inside this block means the plain connection is queried only after the
            // library is closed.
            plugin.unload();
        }
        ASSERT_TRUE(plain.isOpen());
        QSqlQuery query(plain);
        // Ordinary SQL on the plain connection must still work after the unload.
        ASSERT_TRUE(query.exec(QStringLiteral("select count(*) from KORVA_FIS__EMPRESA")))
                << query.lastError().text().toStdString();
        // The module's functions left with it rather than pointing into unloaded code,
        // and LIKE ignores case again, as the connection had it.
        EXPECT_FALSE(query.exec(QStringLiteral("select KORVA_NEXTVAL('KORVA_FIS.SQ_CTE_REGRA')")));
        ASSERT_TRUE(query.exec(QStringLiteral("select 'a' like 'A'")) && query.next());
        // 1 means 'a' LIKE 'A' matched, i.e. LIKE ignores ASCII case as SQLite's built-in LIKE
        // does.
        EXPECT_EQ(query.value(0).toInt(), 1);
    }
    // Called only after the plain handle has gone out of scope, so no QSqlDatabase copy of the
    // connection is still alive.
    QSqlDatabase::removeDatabase(QStringLiteral("plain"));

    // The host's own registration survives the module's unload.
    ASSERT_TRUE(fixture->connection().isOpen());
    // Two NEXTVAL calls in a row on the host's connection: the second must be the first plus one.
    const double first = fixture.scalar(QStringLiteral(
                                                "select KORVA_FIS.SQ_CTE_REGRA.NEXTVAL from dual"))
                                 .toDouble();
    const double second = fixture.scalar(QStringLiteral(
                                                 "select KORVA_FIS.SQ_CTE_REGRA.NEXTVAL from dual"))
                                  .toDouble();
    EXPECT_EQ(second, first + 1);
    // decode(1, 1, 'um', 'outro') yields 'um' because the first argument equals the value searched
    // for, 1.
    EXPECT_EQ(fixture.scalar(QStringLiteral("select decode(1, 1, 'um', 'outro') from dual"))
                      .toString(),
              QStringLiteral("um"));
}

// A host query still running at LibExit keeps SQLite from taking the
// module's functions back: the module then stays mapped, so the host's later
// calls of those functions are answered instead of jumping into unmapped code.
TEST_F(PluginHostTest, AHostQueryOpenAcrossUnloadKeepsTheModuleMappedAndTheProcessEndsCleanly)
{
    // A separate process, so that a jump into unmapped code ends only the host, showing up as
    // CrashExit, and not this test run.
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the host's QApplication start without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(environment);
    // Arguments are the database file and the plug-in path, in the order busy_host reads them from
    // argv.
    host.start(QStringLiteral(KORVA_BUSY_HOST), {fixture->path(), pluginLibraryPath()});
    ASSERT_TRUE(host.waitForFinished(60000));
    const QString out = QString::fromUtf8(host.readAllStandardOutput());
    const QString errors = QString::fromUtf8(host.readAllStandardError());
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(host.exitCode(), 0) << errors.toStdString();
    // mapped=yes means dlopen with RTLD_NOLOAD still found the library after dlclose. answer=um
    // means the module's function answered after the query finished.
    EXPECT_TRUE(out.contains(QStringLiteral("mapped=yes\n"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("answer=um\n"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("end=clean\n"))) << out.toStdString();
    // The host wrote to the same database file, so it must still pass SQLite's integrity check.
    EXPECT_EQ(fixture.scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
              QStringLiteral("ok"));
}

TEST_F(PluginHostTest, LoadUseUnloadAndLoadAgain)
{
    // Two rounds: the second load only proves something because the first round must have removed
    // the library from the process.
    for (int round = 0; round < 2; ++round) {
        LoadedPlugin plugin;
        // LANGUAGE 3 gives the English title checked below.
        fixture->writeSessionParameters({{QStringLiteral("LANGUAGE"), QStringLiteral("3")}});
        plugin.DBSync(nullptr, &fixture->connection(), nullptr);
        plugin.Ex_F_RegrasCTe(nullptr, 0);
        // {} is enough here because LibExit in the previous round closed every screen.
        QWidget *screen = newScreen({});
        ASSERT_NE(screen, nullptr) << round;
        EXPECT_EQ(screen->windowTitle(), QStringLiteral("CT-e Rule")) << round;
        plugin.LibExit();
        plugin.unload();
        // Really gone from the process, so the next round loads it afresh.
        EXPECT_EQ(dlopen(pluginLibraryPath().toLocal8Bit().constData(), RTLD_NOW | RTLD_NOLOAD), nullptr)
                << round;
        // LibExit must also destroy the error window, and DBSync must have taken up the session
        // rows of this round.
        EXPECT_TRUE(topLevels(QStringLiteral("F_Erro")).isEmpty()) << round;
        EXPECT_EQ(sessionRows(fixture), 0) << round;
    }
}

TEST(PluginBareHost, CreatesItsOwnApplicationOnlyWhenThereIsNoneAndRefusesACoreOne)
{
    // What the host printed, then what the module said on stderr.
    const auto run = [](const QString &mode) {
        QProcess host;
        // mode, either "none" or "core", becomes argv[1] of the bare host, and the plug-in path
        // becomes argv[2].
        host.start(QStringLiteral(KORVA_BARE_HOST), {mode, pluginLibraryPath()});
        // EXPECT rather than ASSERT because the lambda returns a value: a failure is recorded and
        // the output is still returned for the checks below.
        EXPECT_TRUE(host.waitForFinished(60000));
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << mode.toStdString();
        EXPECT_EQ(host.exitCode(), 0) << mode.toStdString();
        return std::pair{QString::fromUtf8(host.readAllStandardOutput()),
                         QString::fromUtf8(host.readAllStandardError())};
    };

    // Before the connection is attached the error window has nothing to
    // word its message with: the module says it on stderr.
    const auto [none, noneErrors] = run(QStringLiteral("none"));
    // With no application, the module created a QApplication ("widgets") and removed it again at
    // LibExit ("after=none").
    EXPECT_TRUE(none.contains(QStringLiteral("application=widgets\n"))) << none.toStdString();
    EXPECT_TRUE(none.contains(QStringLiteral("after=none\n"))) << none.toStdString();
    EXPECT_TRUE(noneErrors.contains(
            QStringLiteral("N51830_QX73914: DBSync: The host's database connection is not open")))
            << noneErrors.toStdString();

    // With a QCoreApplication, the module reports on stderr and keeps away from it. The host's
    // core application is the one seen, and it survives LibExit.
    const auto [core, coreErrors] = run(QStringLiteral("core"));
    EXPECT_TRUE(coreErrors.contains(
            QStringLiteral("DBSync: N51830_QX73914: the host created a QCoreApplication")))
            << coreErrors.toStdString();
    EXPECT_TRUE(core.contains(QStringLiteral("application=core\n"))) << core.toStdString();
    EXPECT_TRUE(core.contains(QStringLiteral("after=present\n"))) << core.toStdString();
}
