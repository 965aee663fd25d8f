#pragma once

#include <QString>

namespace korva::host {

// The embedded database's scripts in PostgreSQL's forms, so that a server
// gets the same tables, steps and data from the same files: the table
// SCHEMA__NAME is SCHEMA.NAME, Oracle's column types are the server's, bytes
// written x'..' are the server's bytea, and the rows of DIALECT_SEQUENCE are
// sequences. A script that needs more than
// that has a server version of its own under server/.
namespace ServerScript {

// The server's name of an embedded table (KORVA_FIS__CTE_REGRA ->
// KORVA_FIS.CTE_REGRA); other names stay.
QString tableName(const QString &embeddedName);

// A schema or data script of the embedded database, for the server.
QString fromEmbedded(const QString &script);

} // namespace ServerScript

} // namespace korva::host
