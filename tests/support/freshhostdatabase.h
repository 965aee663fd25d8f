#pragma once

#include "hostdb/hostdatabase.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

// A new embedded host database for one test: a temporary file built by the
// host's own schema and seed, open on the host's connection, removed with
// this object. Reached like an owner of the host database (`->execute()`).
class FreshHostDatabase
{
public:
    FreshHostDatabase();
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

    // Another file in the same temporary folder, gone with it.
    QString filePath(const QString &name) const;
    // Closes the connection; the file stays until this object goes.
    void close();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<korva::host::HostDatabase> m_host;
};
