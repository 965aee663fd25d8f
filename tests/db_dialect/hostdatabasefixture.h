#pragma once

#include "freshhostdatabase.h"
#include "hostdb/hosterror.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// The dialect on a fresh host database's connection, with short names for
// what the dialect tests do most: run a statement, read a value, read a
// refusal.
class HostDatabaseTest : public ::testing::Test
{
protected:
    korva::host::StatementResult run(const QString &sql, const QVariantMap &parameters = {})
    {
        return database->execute(sql, parameters);
    }

    QVariant value(const QString &sql, const QVariantMap &parameters = {})
    {
        return database.scalar(sql, parameters);
    }

    // The database's message, empty when the statement succeeded.
    QString failure(const QString &sql, const QVariantMap &parameters = {})
    {
        try {
            run(sql, parameters);
        } catch (const korva::host::HostError &error) {
            return error.message();
        }
        return QString();
    }

    QSqlDatabase &connection() { return database->connection(); }
    QString filePath(const QString &name) const { return database.filePath(name); }

    FreshHostDatabase database;
};
