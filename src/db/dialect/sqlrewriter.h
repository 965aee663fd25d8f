#pragma once

#include "db/dialect/sqltokenizer.h"

#include <QStringList>

namespace korva::db {

class RoutineCatalog;

// Rewrites one statement of the Oracle dialect into the SQLite statements
// that do the same on the host's embedded database (see SqlDialect for the
// naming rules), or, made without routines, into the PostgreSQL statements
// that do it on the host's server. Works on tokens: a literal, a quoted
// identifier or a comment is copied as it stands, never looked into.
//
// Time grows with the length of the statement, not with how deeply its
// blocks and routine calls nest, and nesting uses no stack of the caller's.
class SqlRewriter
{
public:
    explicit SqlRewriter(const RoutineCatalog &routines);
    SqlRewriter(); // for PostgreSQL

    QStringList statements(const QString &oracleSql);

private:
    const RoutineCatalog *m_routines = nullptr;
};

} // namespace korva::db
