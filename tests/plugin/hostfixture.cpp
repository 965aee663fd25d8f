/*
 * Creates a host database in a temporary folder and runs Oracle-style SQL on it for tests.
 * scalar() returns the first column of the first row, or a null QVariant when there are no rows.
 */
#include "hostfixture.h"

#include "hostdb/hostdatabase.h"

HostFixture::HostFixture()
    : m_host(korva::host::HostDatabase::create(m_dir.filePath(QStringLiteral("host.db"))))
{
}

HostFixture::~HostFixture() = default;

QString HostFixture::path() const
{
    return m_host->path();
}

void HostFixture::exec(const QString &oracleSql)
{
    m_host->execute(oracleSql);
}

QVariant HostFixture::scalar(const QString &oracleSql)
{
    const korva::host::StatementResult result = m_host->execute(oracleSql);
    return result.rows.isEmpty() ? QVariant() : result.rows.first().value(0);
}

int HostFixture::sessionRows()
{
    return scalar(QStringLiteral("select count(*) from korva.korva_session")).toInt();
}
