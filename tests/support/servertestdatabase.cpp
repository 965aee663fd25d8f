/*
 * Gives each test its own PostgreSQL database on the server named by KORVA_TEST_SERVER. The
 * constructor creates it under a unique name, connection() returns the server's options with that
 * dbname appended, and the destructor drops it. Creating and dropping both go through a
 * short-lived admin connection.
 */
#include "servertestdatabase.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <stdexcept>

namespace {

// Creates or drops a database through the cluster's own database.
void administer(const QString &statement)
{
    const QString name = QStringLiteral("korva-test-admin");
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        admin.setConnectOptions(ServerTestDatabase::testServer());
        if (!admin.open())
            throw std::runtime_error("cannot reach the test server: "
                                     + admin.lastError().text().toStdString());
        QSqlQuery query(admin);
        if (!query.exec(statement))
            throw std::runtime_error(query.lastError().text().toStdString());
    }
    // The inner scope has already destroyed the QSqlDatabase and QSqlQuery handles, which Qt needs
    // before a connection can be removed without it still being in use.
    QSqlDatabase::removeDatabase(name);
}

} // namespace

ServerTestDatabase::ServerTestDatabase()
{
    if (testServer().isEmpty())
        throw std::runtime_error("no test server: KORVA_TEST_SERVER is not set (run the test "
                                 "through CTest, which starts the cluster)");
    static QAtomicInt counter;
    // The process id plus a counter shared within the process keeps names apart across processes
    // and across objects; for example, the third database made by pid 4100 is korva_test_4100_2.
    m_name = QStringLiteral("korva_test_%1_%2")
                     .arg(QCoreApplication::applicationPid())
                     .arg(counter.fetchAndAddRelaxed(1));
    administer(QStringLiteral("CREATE DATABASE ") + m_name);
}

ServerTestDatabase::~ServerTestDatabase()
{
    try {
        // FORCE ends any sessions still connected so that they do not block the drop. Errors are
        // swallowed because a throwing destructor would end the process.
        administer(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(m_name));
    } catch (const std::exception &) {
        // The cluster is removed after the run anyway.
    }
}

QString ServerTestDatabase::connection() const
{
    return testServer() + QStringLiteral(" dbname=") + m_name;
}

QString ServerTestDatabase::testServer()
{
    return qEnvironmentVariable("KORVA_TEST_SERVER");
}
