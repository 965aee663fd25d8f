// Exposes this library's own copy of install/uninstall to the owner tests.
#include "db/dialect/sqldialect.h"
#include "db/dialect/sqlfunctions.h"

#include <QSqlDatabase>

extern "C" {

// The wrappers take pointers so that the test can cast the dlsym results to plain C signatures.
// They call the dialect built into this library, which is a separate copy from the test's.
__attribute__((visibility("default"))) void fixtureInstall(const QSqlDatabase *db)
{
    korva::db::SqlDialect::install(*db);
}

__attribute__((visibility("default"))) bool fixtureUninstall(const QSqlDatabase *db)
{
    return korva::db::SqlDialect::uninstall(*db);
}

__attribute__((visibility("default"))) int fixtureStatementCount(const QSqlDatabase *db,
                                                                 const char *sql)
{
    // Reports how many statements this library's copy splits the text into.
    return int(korva::db::SqlDialect::statements(QString::fromUtf8(sql), *db).size());
}

__attribute__((visibility("default"))) long long fixtureToken()
{
    // The test compares this token with its own to tell the two copies apart.
    return korva::db::SqlFunctions::ownToken();
}
}
