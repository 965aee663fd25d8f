// Another process holding the host's file: the module's reads, its
// procedure calls and its saves end in a clear error in the module's words,
// write nothing, and succeed once the lock is gone.
#include "db/databasealias.h"
#include "freshhostdatabase.h"
#include "lockholder.h"

#include "cte_rules/rule/regracte_sql.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/query.h"
#include "db/statementrunner.h"
#include "db/updatesql.h"
#include "hostdb/hostdatabase.h"
#include "routines/rotinas.h"
#include "plugin/tdatamodule_library.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>

using namespace korva;

namespace {

class LockedDatabaseTest : public ::testing::Test
{
protected:
    LockedDatabaseTest()
    {
        dataModule.Database1->adopt(&fixture->connection());
        rule.setDatabaseName(korva::db::kDatabaseAlias);
        rule.SQL() = {QStringLiteral("select * from korva_fis.cte_regra where id_cte_regra = 1")};
        rule.setCachedUpdates(true);
        update.ModifySQL() = {cte_rules::RegraCTeSql::modifyStatement()};
        rule.setUpdateObject(&update);
    }

    // The host's connection waits this long for another's lock.
    void waitAtMost(int milliseconds)
    {
        sqlite3_busy_timeout(static_cast<sqlite3 *>(
                                     db::StatementRunner::sqliteHandle(fixture->connection())),
                             milliseconds);
    }

    // A new description for rule 1 (already read), saved as the detail
    // screen saves.
    void saveDescription(const QString &description)
    {
        rule.Edit();
        rule.FieldByName(QStringLiteral("DESCRICAO")).setAsString(description);
        rule.Post();
        db::Database &database = *dataModule.Database1;
        database.StartTransaction();
        try {
            rule.ApplyUpdates();
            database.Commit();
        } catch (...) {
            database.Rollback();
            throw;
        }
        rule.CommitUpdates();
    }

    static QString messageOf(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const db::DbError &error) {
            return error.message();
        }
        return QString();
    }

    QString storedDescription()
    {
        return fixture
                .scalar(QStringLiteral(
                        "select descricao from korva_fis.cte_regra where id_cte_regra = 1"))
                .toString();
    }

    FreshHostDatabase fixture;
    plugin::TDataModule_Library dataModule;
    db::Query rule;
    db::UpdateSql update;
};

} // namespace

TEST_F(LockedDatabaseTest, EveryPathFailsClearlyWritesNothingAndWorksAgainAfterTheLock)
{
    waitAtMost(300);
    const QString before = storedDescription();
    rule.Open();
    {
        LockHolder lock;
        ASSERT_TRUE(lock.start(fixture->path())) << lock.error().toStdString();
        const QString clock = messageOf([] { routines::DataHoraServidor(); });
        const QString company = messageOf([this] { dataModule.SetEmpresa(4); });
        const QString save = messageOf([this] { saveDescription(QStringLiteral("NAO GRAVADA")); });
        for (const QString &message : {clock, company, save}) {
            EXPECT_TRUE(message.startsWith(
                    QStringLiteral("O banco de dados está bloqueado por outra conexão.")))
                    << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("database is locked")))
                    << message.toStdString();
        }
        EXPECT_TRUE(rule.UpdatesPending()) << "the edit waits to be saved again";
        EXPECT_FALSE(dataModule.Database1->InTransaction());
        rule.CancelUpdates();
        ASSERT_TRUE(lock.release());
    }
    EXPECT_EQ(fixture.scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
              QStringLiteral("ok"));
    EXPECT_EQ(storedDescription(), before);
    EXPECT_EQ(routines::EmpresaAtual().toInt(), 1);

    EXPECT_LT(qAbs(routines::DataHoraServidor().secsTo(QDateTime::currentDateTime())), 60);
    dataModule.SetEmpresa(4);
    EXPECT_EQ(routines::EmpresaAtual().toInt(), 4);
    saveDescription(QStringLiteral("GRAVADA DEPOIS"));
    EXPECT_EQ(storedDescription(), QStringLiteral("GRAVADA DEPOIS"));
}

// A save reads before it writes; begun IMMEDIATE it waits for a writer
// that holds the file for a while, as long as the connection waits.
TEST_F(LockedDatabaseTest, ASaveWaitsForAnotherWriterThatFinishesWithinTheBusyTimeout)
{
    waitAtMost(10000);
    rule.Open(); // read before the other writer starts
    LockHolder writer;
    ASSERT_TRUE(writer.start(fixture->path(), LockHolder::Kind::Immediate, 1500))
            << writer.error().toStdString();
    saveDescription(QStringLiteral("ESPEROU A VEZ"));
    EXPECT_TRUE(writer.release());
    EXPECT_EQ(storedDescription(), QStringLiteral("ESPEROU A VEZ"));
}
