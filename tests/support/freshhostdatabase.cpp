/*
 * Builds a throwaway host database for one test, either as host.db inside a QTemporaryDir or as a
 * ServerTestDatabase, and keeps the open HostDatabase in m_host. The query helpers run statements
 * through that connection and reshape the results. openSession opens a second connection to the
 * same place and records a user on it.
 */
#include "freshhostdatabase.h"

#include <stdexcept>

FreshHostDatabase::FreshHostDatabase(Where where)
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder for the host database");
    // In file mode m_server stays empty, and openSession later uses that to choose between open()
    // by path and connect().
    if (where == Where::File) {
        m_host = korva::host::HostDatabase::create(filePath(QStringLiteral("host.db")));
        return;
    }
    // The server database is created first, because connect() needs the connection string it
    // builds.
    m_server.emplace();
    m_host = korva::host::HostDatabase::connect(m_server->connection());
}

FreshHostDatabase::~FreshHostDatabase() = default;

QString FreshHostDatabase::testServer()
{
    return ServerTestDatabase::testServer();
}

std::unique_ptr<korva::host::HostDatabase> FreshHostDatabase::openSession(const QString &user) const
{
    std::unique_ptr<korva::host::HostDatabase> session
            = m_server ? korva::host::HostDatabase::connect(m_server->connection())
                       : korva::host::HostDatabase::open(m_host->path());
    session->writeSessionUser(user);
    return session;
}

QVariant FreshHostDatabase::scalar(const QString &oracleSql, const QVariantMap &parameters)
{
    const korva::host::StatementResult result = m_host->execute(oracleSql, parameters);
    // Only the first value is kept; any further rows and columns are ignored.
    return result.rows.isEmpty() ? QVariant() : result.rows.first().value(0);
}

QVariantMap FreshHostDatabase::row(const QString &oracleSql, const QVariantMap &parameters)
{
    const korva::host::StatementResult result = m_host->execute(oracleSql, parameters);
    QVariantMap values;
    // Column names are upper-cased, so tests can name them the same way whatever case the driver
    // reports.
    if (result.rows.size() == 1)
        for (qsizetype i = 0; i < result.columns.size(); ++i)
            values.insert(result.columns.at(i).toUpper(), result.rows.first().value(i));
    return values;
}

void FreshHostDatabase::setServerTime(const QDateTime &moment)
{
    // The offset is rounded to the nearest minute: a moment 90 seconds ahead gives (90+30)/60 = 2,
    // and one 89 seconds ahead gives 119/60 = 1.
    const qint64 minutes = (QDateTime::currentDateTime().secsTo(moment) + 30) / 60;
    m_host->execute("UPDATE KORVA.KORVA_CLOCK SET OFFSET_MINUTES = :M", {{"M", minutes}});
}

QString FreshHostDatabase::filePath(const QString &name) const
{
    return m_dir.filePath(name);
}

void FreshHostDatabase::close()
{
    // After this m_host is null, so operator->, scalar, row and setServerTime must not be used.
    m_host.reset();
}

std::string whereName(FreshHostDatabase::Where where)
{
    return where == FreshHostDatabase::Where::File ? "File" : "Server";
}
