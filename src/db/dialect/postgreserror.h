#pragma once

#include "db/dberror.h"

class QSqlDatabase;
struct pg_conn;

namespace korva::db {

// The libpq connection of a QPSQL connection, or nullptr for any other.
pg_conn *postgresHandle(const QSqlDatabase &db);

// Whether a transaction is open on the connection (a failed one too, until
// it is rolled back).
bool postgresInTransaction(pg_conn *connection);

// Runs statements that need no parameters; raises DbError with the server's
// message on failure.
void execPostgres(pg_conn *connection, const char *sql);

} // namespace korva::db
