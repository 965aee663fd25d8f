#pragma once

#include <QString>
#include <QStringList>

class QSqlDatabase;
class QSqlQuery;

namespace korva::db {

// The module writes its statements once, in the host's Oracle dialect.
// On SQLite they are rewritten and the Oracle built-ins they call are
// registered on the connection. On PostgreSQL (QPSQL) they are rewritten
// into the server's forms (see SqlEmitter): the host's database there has
// the schemas as schemas, sequences, DUAL, the function SYSDATE() and each
// package routine SCHEMA.PKG.NAME as the function SCHEMA.PKG__NAME (a
// procedure returns nothing). On any other driver they pass unchanged.
//
// How the SQLite database must be laid out for the rewritten statements:
//  - an object SCHEMA.NAME of the schemas KORVA, KORVA_FIS, KORVA_MAT and
//    KORVA_FIN is the table SCHEMA__NAME (two underscores), any letter case:
//    KORVA_FIS.CTE_REGRA -> KORVA_FIS__CTE_REGRA. Unquoted identifiers come
//    out upper-case, as Oracle reports them; quoted ones stay as written.
//  - SCHEMA.SEQ.NEXTVAL draws from the row NAME = 'SCHEMA.SEQ' of the table
//    DIALECT_SEQUENCE (NAME, LAST_VALUE, INCREMENT_BY).
//  - a host routine (KORVA.PKG_KORVA.GET_EMPRESA, KORVA.SET_NLS_PARAMETERS,
//    and SYSDATE) is defined by the rows of DIALECT_ROUTINE
//    (NAME, STEP, KIND 'FUNCTION' | 'PROCEDURE', BODY) under its upper-case
//    name: a function's body is one SQLite expression, a procedure's bodies
//    are SQLite statements run in STEP order (an empty body does nothing).
//    {1}, {2}... in a body stand for the call's arguments. Keeping the bodies
//    in the file gives every connection to it the same routines.
//  - date-times are ISO text 'YYYY-MM-DD HH:MM:SS'.
class SqlDialect
{
public:
    // The statements the connection's driver must run, in order, for one
    // statement of the module. Usually exactly one. An anonymous block
    // "BEGIN a; b; END;" gives one per step, a procedure call gives its
    // bodies, and "SET ROLE ..." or an empty procedure gives none (the
    // caller then runs nothing and reports success).
    //
    // Parameters: every statement keeps the module's placeholders as
    // written (":name", ":1", "?"), so the caller prepares each one and binds,
    // by name, the parameters that parameterNames() finds in it; a block's
    // steps may each use a different subset of the block's parameters.
    //
    // The routines are read once per connection and read again only when the
    // file has changed since (see RoutineCatalog). A file that cannot be read
    // (locked, say) raises DbError: never a statement made without its routines.
    static QStringList statements(const QString &oracleSql, const QSqlDatabase &db);

    // statements() joined by ";\n" (after a line break where a statement ends
    // in a line comment): the same text for single statements, for logs and
    // messages otherwise (QSQLITE runs only one statement per exec).
    static QString translate(const QString &oracleSql, const QSqlDatabase &db);

    // Names of the named placeholders of a statement, without the colon, in
    // order of first appearance; placeholders inside literals and comments
    // are not placeholders.
    static QStringList parameterNames(const QString &sql);

    // The declared column types of an executed SQLite query ("NUMBER(5,2)",
    // "VARCHAR2(40)", "DATE", "BLOB"), empty for computed columns, so that a
    // data layer can type its fields. Empty list on other drivers.
    static QStringList declaredTypes(const QSqlQuery &query);

    // Registers the functions the rewritten statements call (SQLite only).
    // Safe to call more than once per connection. When the connection already
    // carries them (the host links this library too and installed first),
    // they are left alone and stay the host's. Raises DbError when the file
    // cannot be read to tell.
    static void install(const QSqlDatabase &db);

    // Takes back what install() of this copy of the code registered on this
    // connection, and the routines it keeps for it, and gives back the
    // connection's own settings, so that the connection never calls into
    // code that is about to be unloaded; functions another copy registered
    // stay. While a statement of the connection is still running SQLite
    // refuses: then this copy of the code stays loaded for good instead, and
    // the answer is false.
    static bool uninstall(const QSqlDatabase &db);
};

} // namespace korva::db
