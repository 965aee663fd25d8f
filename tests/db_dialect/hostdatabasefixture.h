#pragma once

#include "hostdb/hostdatabase.h"
#include "hostdb/hosterror.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

// A fresh embedded host database file per test.
class HostDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        database = korva::host::HostDatabase::create(filePath(QStringLiteral("host.db")));
    }

    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    korva::host::StatementResult run(const QString &sql, const QVariantMap &parameters = {})
    {
        return database->execute(sql, parameters);
    }

    // First column of the first row.
    QVariant value(const QString &sql, const QVariantMap &parameters = {})
    {
        const auto result = run(sql, parameters);
        return result.rows.isEmpty() ? QVariant() : result.rows.first().value(0);
    }

    // The database's message, empty when the statement succeeded.
    QString failure(const QString &sql, const QVariantMap &parameters = {})
    {
        try {
            run(sql, parameters);
        } catch (const korva::host::HostError &error) {
            return error.message();
        }
        return QString();
    }

    QSqlDatabase &connection() { return database->connection(); }

    std::unique_ptr<korva::host::HostDatabase> database;

private:
    QTemporaryDir m_dir;
};
