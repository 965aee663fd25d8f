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

// A test on a fresh host database that the module reaches as "Data_Base".
class ModuleDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override { adoptAsDataBase(m_database, m_host); }

    FreshHostDatabase m_host;
    korva::db::Database m_database;
};
