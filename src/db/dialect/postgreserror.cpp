/*
 * Provides libpq helpers: the PGconn behind a QPSQL connection, its transaction status, and
 * running parameterless SQL with failures raised as DbError.
 */
#include "db/dialect/postgreserror.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

#include <memory>

namespace korva::db {

pg_conn *postgresHandle(const QSqlDatabase &db)
{
    if (db.driverName() != QLatin1StringView("QPSQL") || !db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

bool postgresInTransaction(pg_conn *connection)
{
    // Every status but idle counts, so active, failed and unknown connections all read as in a
    // transaction.
    return PQtransactionStatus(connection) != PQTRANS_IDLE;
}

void execPostgres(pg_conn *connection, const char *sql)
{
    const std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(connection, sql), PQclear);
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw DbError(QString::fromUtf8(PQerrorMessage(connection)).trimmed());
}

} // namespace korva::db
