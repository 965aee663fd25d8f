#include "freshhostdatabase.h"

#include <stdexcept>

FreshHostDatabase::FreshHostDatabase()
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder for the host database");
    m_host = korva::host::HostDatabase::create(filePath(QStringLiteral("host.db")));
}

FreshHostDatabase::~FreshHostDatabase() = default;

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

QString FreshHostDatabase::filePath(const QString &name) const
{
    return m_dir.filePath(name);
}

void FreshHostDatabase::close()
{
    m_host.reset();
}
