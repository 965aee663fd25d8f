#pragma once

#include "db/database.h"
#include "db/databasealias.h"
#include "db/query.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

// A fresh SQLite file per test, opened the way the host opens it and
// adopted by a Database under the module's alias.
class DbFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        static int counter = 0;
        m_name = QStringLiteral("db_test_%1").arg(++counter);
        m_host = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_host.setDatabaseName(path());
        // A locked database must fail at once instead of waiting.
        m_host.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        ASSERT_TRUE(m_host.open()) << m_host.lastError().text().toStdString();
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
    }

    QString path() const { return m_dir.filePath(QStringLiteral("test.db")); }

    // Setup and checks go around the layer under test, straight to SQLite.
    void exec(const QString &sql)
    {
        QSqlQuery q(m_host);
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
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
    QString m_name;
    QSqlDatabase m_host;
    std::unique_ptr<korva::db::Database> m_db;
};
