// A server connection as the host's messages name it.
#include "hostdb/hostdatabase.h"

#include <gtest/gtest.h>

namespace {

using korva::host::HostDatabase;

TEST(ServerConnection, MessagesNameItWithoutItsPassword)
{
    const struct
    {
        const char *connection;
        const char *shown;
    } cases[] = {
            {"postgresql://maria:s3cret@db.example/korva?sslmode=require",
             "postgresql://maria@db.example/korva?sslmode=require"},
            {"postgres://maria@db.example:5433/korva?password=s3cret&sslmode=require",
             "postgres://maria@db.example:5433/korva?password=***&sslmode=require"},
            {"host=db.example dbname=korva user=maria password=s3cret",
             "host=db.example dbname=korva user=maria password=***"},
            {"host=db.example password = 'with \\' quote and space' dbname=korva",
             "host=db.example password = *** dbname=korva"},
            {"host=/run/postgresql dbname=korva", "host=/run/postgresql dbname=korva"},
    };
    for (const auto &c : cases) {
        const QString shown = HostDatabase::withoutPassword(QString::fromUtf8(c.connection));
        EXPECT_EQ(shown.toStdString(), c.shown) << c.connection;
        EXPECT_FALSE(shown.contains(QStringLiteral("s3cret"))) << c.connection;
    }
}

} // namespace
