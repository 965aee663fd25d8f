/*
 * Checks that translate returns SELECT 1 unchanged on an unopened default connection.
 */
#include "db/dialect/sqldialect.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>

TEST(SqlDialectSmoke, LeavesAStatementWithoutOracleConstructsAlone)
{
    EXPECT_EQ(korva::db::SqlDialect::translate("SELECT 1", QSqlDatabase()), QString("SELECT 1"));
}
