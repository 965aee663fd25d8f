#pragma once

#include "db/database.h"
#include "hostdb/hostdatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// A fresh host database file per test, adopted as the module's
// "Data_Base" connection.
class HostDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        host = korva::host::HostDatabase::create(m_dir.filePath(QStringLiteral("host.db")));
        database.setAliasName(QStringLiteral("Data_Base"));
        database.adopt(&host->connection());
    }

    void TearDown() override { database.Close(); }

    QTemporaryDir m_dir;
    std::unique_ptr<korva::host::HostDatabase> host;
    korva::db::Database database;
};
