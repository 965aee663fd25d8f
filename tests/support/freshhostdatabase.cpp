#include "freshhostdatabase.h"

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
        admin.setConnectOptions(FreshHostDatabase::testServer());
        if (!admin.open())
            throw std::runtime_error("cannot reach the test server: "
                                     + admin.lastError().text().toStdString());
        QSqlQuery query(admin);
        if (!query.exec(statement))
            throw std::runtime_error(query.lastError().text().toStdString());
    }
    QSqlDatabase::removeDatabase(name);
}

// The connection string of the test server with another database.
QString serverDatabase(const QString &database)
{
    return FreshHostDatabase::testServer() + QStringLiteral(" dbname=") + database;
}

} // namespace

FreshHostDatabase::FreshHostDatabase(Where where)
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder for the host database");
    if (where == Where::File) {
        m_host = korva::host::HostDatabase::create(filePath(QStringLiteral("host.db")));
        return;
    }
    if (testServer().isEmpty())
        throw std::runtime_error("no test server: KORVA_TEST_SERVER is not set (run the test "
                                 "through CTest, which starts the cluster)");
    static QAtomicInt counter;
    m_serverDatabase = QStringLiteral("korva_test_%1_%2")
                               .arg(QCoreApplication::applicationPid())
                               .arg(counter.fetchAndAddRelaxed(1));
    administer(QStringLiteral("CREATE DATABASE ") + m_serverDatabase);
    try {
        m_host = korva::host::HostDatabase::connect(serverDatabase(m_serverDatabase));
    } catch (...) {
        administer(QStringLiteral("DROP DATABASE ") + m_serverDatabase);
        throw;
    }
}

FreshHostDatabase::~FreshHostDatabase()
{
    m_host.reset();
    if (m_serverDatabase.isEmpty())
        return;
    try {
        // A session a test left open must not keep the database.
        administer(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(m_serverDatabase));
    } catch (const std::exception &) {
        // The cluster is removed after the run anyway.
    }
}

QString FreshHostDatabase::testServer()
{
    return qEnvironmentVariable("KORVA_TEST_SERVER");
}

std::unique_ptr<korva::host::HostDatabase> FreshHostDatabase::openSession(const QString &user) const
{
    std::unique_ptr<korva::host::HostDatabase> session
            = m_serverDatabase.isEmpty()
                      ? korva::host::HostDatabase::open(m_host->path())
                      : korva::host::HostDatabase::connect(serverDatabase(m_serverDatabase));
    session->writeSessionUser(user);
    return session;
}

QVariant FreshHostDatabase::scalar(const QString &oracleSql, const QVariantMap &parameters)
{
    const korva::host::StatementResult result = m_host->execute(oracleSql, parameters);
    return result.rows.isEmpty() ? QVariant() : result.rows.first().value(0);
}

QVariantMap FreshHostDatabase::row(const QString &oracleSql, const QVariantMap &parameters)
{
    const korva::host::StatementResult result = m_host->execute(oracleSql, parameters);
    QVariantMap values;
    if (result.rows.size() == 1)
        for (qsizetype i = 0; i < result.columns.size(); ++i)
            values.insert(result.columns.at(i).toUpper(), result.rows.first().value(i));
    return values;
}

void FreshHostDatabase::setServerTime(const QDateTime &moment)
{
    const qint64 minutes = (QDateTime::currentDateTime().secsTo(moment) + 30) / 60;
    m_host->execute("UPDATE KORVA.KORVA_CLOCK SET OFFSET_MINUTES = :M", {{"M", minutes}});
}

QString FreshHostDatabase::filePath(const QString &name) const
{
    return m_dir.filePath(name);
}

void FreshHostDatabase::close()
{
    m_host.reset();
}

std::string whereName(FreshHostDatabase::Where where)
{
    return where == FreshHostDatabase::Where::File ? "File" : "Server";
}
