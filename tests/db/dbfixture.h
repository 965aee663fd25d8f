#pragma once

#include "db/database.h"
#include "db/databasealias.h"
#include "db/query.h"
#include "hostdb/serverscript.h"
#include "servertestdatabase.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// Built with KORVA_DB_TESTS_ON_SERVER, the same tests run on PostgreSQL.
#ifdef KORVA_DB_TESTS_ON_SERVER
constexpr bool kOnServer = true;
#else
constexpr bool kOnServer = false;
#endif

// A fresh database per test, opened the way the host opens it and adopted
// by a Database under the module's alias: a SQLite file, or on the server a
// database of its own on the test cluster, with the DUAL the host's has.
class DbFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        static int counter = 0;
        m_name = QStringLiteral("db_test_%1").arg(++counter);
        if (kOnServer) {
            m_server.emplace();
            m_host = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
            m_host.setConnectOptions(m_server->connection());
        } else {
            m_host = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
            m_host.setDatabaseName(path());
            // A locked database must fail at once instead of waiting.
            m_host.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        }
        ASSERT_TRUE(m_host.open()) << m_host.lastError().text().toStdString();
        if (kOnServer) {
            exec(QStringLiteral("CREATE TABLE DUAL (DUMMY VARCHAR(1) NOT NULL)"));
            exec(QStringLiteral("INSERT INTO DUAL VALUES ('X')"));
        }
        m_db = std::make_unique<korva::db::Database>();
        m_db->setAliasName(korva::db::kDatabaseAlias);
        m_db->adopt(&m_host);
    }

    void TearDown() override
    {
        m_db.reset();
        m_host.close();
        m_host = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        m_server.reset();
    }

    QString path() const { return m_dir.filePath(QStringLiteral("test.db")); }

    // Setup and checks go around the layer under test, straight to the
    // database, in the embedded file's forms, which the host writes in the
    // server's for the server.
    void exec(const QString &sql)
    {
        QSqlQuery q(m_host);
        const QString statement = kOnServer ? korva::host::ServerScript::fromEmbedded(sql) : sql;
        ASSERT_TRUE(q.exec(statement))
                << statement.toStdString() << ": " << q.lastError().text().toStdString();
    }

    QVariant scalar(const QString &sql)
    {
        QSqlQuery q(m_host);
        if (!q.exec(sql) || !q.next()) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return {};
        }
        return q.value(0);
    }

    int count(const QString &where = QStringLiteral("1 = 1"),
              const QString &table = QStringLiteral("REGRA"))
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where)).toInt();
    }

    std::unique_ptr<korva::db::Query> query(const QStringList &sql)
    {
        auto q = std::make_unique<korva::db::Query>();
        q->setDatabaseName(QStringLiteral("data_base"));
        q->SQL() = sql;
        return q;
    }

    QTemporaryDir m_dir;
    std::optional<ServerTestDatabase> m_server;
    QString m_name;
    QSqlDatabase m_host;
    std::unique_ptr<korva::db::Database> m_db;
};
