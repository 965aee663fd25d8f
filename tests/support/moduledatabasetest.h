#pragma once

#include "db/database.h"
#include "db/databasealias.h"
#include "freshhostdatabase.h"

#include <gtest/gtest.h>

// Lends the host's connection to `module` as its "Data_Base", as the plug-in
// adopts it; `module` must go before `host`.
inline void adoptAsDataBase(korva::db::Database &module, FreshHostDatabase &host)
{
    module.setAliasName(korva::db::kDatabaseAlias);
    module.adopt(&host->connection());
}

// A test on a fresh host database that the module reaches as "Data_Base";
// the embedded file unless a server test asks for the server.
class ModuleDatabaseTest : public ::testing::Test
{
protected:
    explicit ModuleDatabaseTest(FreshHostDatabase::Where where = FreshHostDatabase::Where::File)
        : m_host(where)
    {}

    void SetUp() override { adoptAsDataBase(m_database, m_host); }

    FreshHostDatabase m_host;
    korva::db::Database m_database;
};
