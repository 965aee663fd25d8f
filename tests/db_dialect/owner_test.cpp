// A host and a plug-in each link the dialect; a connection keeps the
// functions of the copy that registered them, and unloading the other copy
// never takes them away.
#include "hostdatabasefixture.h"

#include "db/dialect/sqldialect.h"
#include "db/dialect/sqlfunctions.h"

#include <QSqlDriver>
#include <QSqlQuery>

#include <dlfcn.h>
#include <sqlite3.h>

using korva::db::SqlDialect;
using korva::db::SqlFunctions;

namespace {

// The dialect code of another library, loaded for one test.
class OtherCopy
{
public:
    // RTLD_LOCAL keeps the library's symbols out of the global scope, so its dialect stays a
    // separate copy. The entry points are looked up only when dlopen succeeded.
    OtherCopy()
        : m_handle(dlopen(DIALECT_OWNER_FIXTURE, RTLD_NOW | RTLD_LOCAL))
    {
        if (m_handle) {
            install = reinterpret_cast<void (*)(const QSqlDatabase *)>(
                    dlsym(m_handle, "fixtureInstall"));
            uninstall = reinterpret_cast<bool (*)(const QSqlDatabase *)>(
                    dlsym(m_handle, "fixtureUninstall"));
            token = reinterpret_cast<long long (*)()>(dlsym(m_handle, "fixtureToken"));
            statementCount = reinterpret_cast<int (*)(const QSqlDatabase *, const char *)>(
                    dlsym(m_handle, "fixtureStatementCount"));
        }
    }
    ~OtherCopy() { unload(); }
    // Clears the handle after closing it, so the destructor that follows an explicit unload does
    // nothing.
    void unload()
    {
        if (m_handle)
            dlclose(m_handle);
        m_handle = nullptr;
    }
    // True only when the library opened and all four entry points resolved. Each test asserts this
    // before calling any of them.
    bool loaded() const { return m_handle && install && uninstall && token && statementCount; }

    void (*install)(const QSqlDatabase *) = nullptr;
    bool (*uninstall)(const QSqlDatabase *) = nullptr;
    long long (*token)() = nullptr;
    int (*statementCount)(const QSqlDatabase *, const char *) = nullptr;

private:
    void *m_handle;
};

// The Qt SQLite driver's handle variant holds a sqlite3 pointer, so constData is read as a pointer
// to that pointer.
sqlite3 *handleOf(const QSqlDatabase &db)
{
    return *static_cast<sqlite3 *const *>(db.driver()->handle().constData());
}

} // namespace

class DialectOwnerTest : public HostDatabaseTest
{
protected:
    // The module's own connection to the same file, with nothing installed.
    QSqlDatabase openPlain()
    {
        // The fixed name "plain" lets TearDown find the connection and remove it. The dialect is
        // not installed on it here.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                    QStringLiteral("plain"));
        db.setDatabaseName(filePath(QStringLiteral("host.db")));
        EXPECT_TRUE(db.open());
        return db;
    }
    void TearDown() override
    {
        // Closes the connection before removing it, so the name is free for the next test.
        if (QSqlDatabase::contains(QStringLiteral("plain"))) {
            QSqlDatabase::database(QStringLiteral("plain"), false).close();
            QSqlDatabase::removeDatabase(QStringLiteral("plain"));
        }
    }
    // Returns false when KORVA_DECODE is not registered, because the exec fails. Otherwise it
    // checks that a match on 1 yields 'ok'.
    bool decodeWorks(const QSqlDatabase &db)
    {
        QSqlQuery query(db);
        return query.exec(QStringLiteral("SELECT KORVA_DECODE(1, 1, 'ok')")) && query.next()
               && query.value(0).toString() == QLatin1StringView("ok");
    }
};

TEST_F(DialectOwnerTest, AModuleUnloadedAfterTheHostLeavesTheHostsFunctions)
{
    OtherCopy module;
    ASSERT_TRUE(module.loaded()) << dlerror();
    // Different tokens prove the module really loaded its own copy, not the test's.
    ASSERT_NE(module.token(), SqlFunctions::ownToken());

    // The fixture connection already carries the host's functions, so installing the module's copy
    // leaves the host as owner.
    module.install(&connection());
    EXPECT_EQ(SqlFunctions::owner(handleOf(connection())), SqlFunctions::ownToken());
    // Uninstall reports success even though the module owns nothing on this connection.
    EXPECT_TRUE(module.uninstall(&connection()));
    module.unload();

    EXPECT_EQ(SqlFunctions::owner(handleOf(connection())), SqlFunctions::ownToken());
    EXPECT_TRUE(decodeWorks(connection()));
    // The sequence keeps working after the unload: nextval equals the highest existing id plus
    // one.
    EXPECT_EQ(value(QStringLiteral("select korva_fis.sq_cte_regra.nextval from dual")).toInt(),
              value(QStringLiteral("select max(id_cte_regra) + 1 from korva_fis.cte_regra")).toInt());
}

TEST_F(DialectOwnerTest, TheModuleTakesBackExactlyWhatItRegistered)
{
    QSqlDatabase plain = openPlain();
    OtherCopy module;
    ASSERT_TRUE(module.loaded()) << dlerror();

    // The module installs first on an empty connection, so it becomes the owner.
    module.install(&plain);
    EXPECT_EQ(SqlFunctions::owner(handleOf(plain)), module.token());
    SqlDialect::install(plain); // the host comes second: leaves the module's alone
    EXPECT_EQ(SqlFunctions::owner(handleOf(plain)), module.token());
    EXPECT_TRUE(SqlDialect::uninstall(plain)); // not ours: nothing to take back
    EXPECT_TRUE(decodeWorks(plain));

    // Only the owner's own uninstall removes the functions. After it and the unload, no owner
    // remains and decode fails.
    EXPECT_TRUE(module.uninstall(&plain));
    module.unload();
    EXPECT_FALSE(SqlFunctions::owner(handleOf(plain)).has_value());
    EXPECT_FALSE(decodeWorks(plain)) << "no function may point into the unloaded library";

    // Once the connection is empty again, the host's install takes ownership.
    SqlDialect::install(plain);
    EXPECT_EQ(SqlFunctions::owner(handleOf(plain)), SqlFunctions::ownToken());
    EXPECT_TRUE(decodeWorks(plain));
}

TEST_F(DialectOwnerTest, UninstallWaitsForRunningStatements)
{
    QSqlDatabase plain = openPlain();
    SqlDialect::install(plain);
    SqlDialect::install(plain); // a second install changes nothing
    {
        // The query stays open after next(), so its statement is still running on the connection.
        QSqlQuery running(plain);
        ASSERT_TRUE(running.exec(QStringLiteral(
                "SELECT KORVA_UPPER(DESCRICAO) FROM KORVA_FIS__SITUACAO_TRIBUTARIA")));
        ASSERT_TRUE(running.next());
        // Uninstall refuses while the statement runs and leaves ownership with the host.
        EXPECT_FALSE(SqlDialect::uninstall(plain));
        EXPECT_EQ(SqlFunctions::owner(handleOf(plain)), SqlFunctions::ownToken());
    }
    // The query went out of scope, so nothing is running and the functions come off.
    EXPECT_TRUE(SqlDialect::uninstall(plain));
    EXPECT_FALSE(decodeWorks(plain));
}

TEST_F(DialectOwnerTest, RoutinesAModuleReadOnTheHostsConnectionGoWithIt)
{
    OtherCopy module;
    ASSERT_TRUE(module.loaded()) << dlerror();
    module.install(&connection());
    // The module's copy reads the routines through the host's connection and splits this block
    // into a single statement.
    EXPECT_EQ(module.statementCount(&connection(), "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(2); END;"), 1);
    {
        QSqlQuery running(connection());
        ASSERT_TRUE(running.exec(
                QStringLiteral("SELECT DESCRICAO FROM KORVA_FIS__SITUACAO_TRIBUTARIA")));
        ASSERT_TRUE(running.next());
        EXPECT_FALSE(module.uninstall(&connection())) << "SQLite keeps them while a statement runs";
    }
    EXPECT_TRUE(module.uninstall(&connection()));
    module.unload();

    // Closing the connection must not call into the unloaded library.
    EXPECT_EQ(value(QStringLiteral("select korva.pkg_korva.get_empresa from dual")).toInt(), 1);
    // The close happens after the unload. Anything the module left attached to this connection
    // would run now.
    database.close();
}
