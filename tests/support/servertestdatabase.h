#pragma once

#include <QString>

// An empty database of its own on the test cluster's PostgreSQL server
// (KORVA_TEST_SERVER, set by CTest for the tests labelled `server`), dropped
// with this object, also while a session a test left open still uses it.
class ServerTestDatabase
{
public:
    ServerTestDatabase();
    ~ServerTestDatabase();
    ServerTestDatabase(const ServerTestDatabase &) = delete;
    ServerTestDatabase &operator=(const ServerTestDatabase &) = delete;

    // The libpq connection string that reaches it.
    QString connection() const;

    // The connection string of the test cluster's server; empty when no
    // test cluster runs.
    static QString testServer();

private:
    QString m_name;
};
