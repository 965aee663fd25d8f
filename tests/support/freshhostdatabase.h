#pragma once

#include "hostdb/hostdatabase.h"
#include "servertestdatabase.h"

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>
#include <optional>
#include <string>

// A new host database for one test, built by the host's own schema and
// seed and open on the host's connection: a temporary file, or a database
// of its own on the test cluster's PostgreSQL server (KORVA_TEST_SERVER, set
// by CTest for the tests labelled `server`), removed with this object.
// Reached like an owner of the host database (`->execute()`).
class FreshHostDatabase
{
public:
    enum class Where { File, Server };

    explicit FreshHostDatabase(Where where = Where::File);
    ~FreshHostDatabase();
    FreshHostDatabase(const FreshHostDatabase &) = delete;
    FreshHostDatabase &operator=(const FreshHostDatabase &) = delete;

    korva::host::HostDatabase *operator->() const { return m_host.get(); }
    korva::host::HostDatabase &operator*() const { return *m_host; }

    // The first column of the first row; null when there is none.
    QVariant scalar(const QString &oracleSql, const QVariantMap &parameters = {});
    // The one row the statement gives, by upper-case column name; empty
    // unless it gives exactly one.
    QVariantMap row(const QString &oracleSql, const QVariantMap &parameters = {});

    // The server's clock (SYSDATE) at about `moment`, whatever the day the
    // test runs: the host's clock table holds a whole number of minutes.
    void setServerTime(const QDateTime &moment);

    // Another file in the same temporary folder, gone with it.
    QString filePath(const QString &name) const;
    // Closes the connection; the file stays until this object goes.
    void close();

    // Another connection to the same database, as a second user's session
    // of the suite would open it; its name says who. Closed with this object.
    std::unique_ptr<korva::host::HostDatabase> openSession(const QString &user) const;

    // The connection string of the test cluster's server; empty when no
    // test cluster runs.
    static QString testServer();

private:
    QTemporaryDir m_dir;
    std::optional<ServerTestDatabase> m_server;
    // Closed before the server's database is dropped.
    std::unique_ptr<korva::host::HostDatabase> m_host;
};

// How a test's name shows which database it ran on.
std::string whereName(FreshHostDatabase::Where where);
