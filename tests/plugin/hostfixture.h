#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <utility>

namespace korva::host {
class HostDatabase;
}

// A fresh host database file per test, as the suite's desktop application
// would hand it to the module.
class HostFixture
{
public:
    HostFixture();
    ~HostFixture();

    korva::host::HostDatabase &host() { return *m_host; }
    QString path() const;
    // Runs one statement of the suite's dialect on the host's connection.
    void exec(const QString &oracleSql);
    // The first column of the first row, as the host reads it.
    QVariant scalar(const QString &oracleSql);
    int sessionRows();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<korva::host::HostDatabase> m_host;
};
