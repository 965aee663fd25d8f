#pragma once

#include "db/dialect/sqltokenizer.h"

#include <QStringList>

namespace korva::db {

class RoutineCatalog;

// Rewrites one statement of the Oracle dialect into the SQLite statements
// that do the same on the host's embedded database (see SqlDialect for the
// naming rules). Works on tokens: a literal, a quoted identifier or a
// comment is copied as it stands, never looked into.
//
// Time grows with the length of the statement, not with how deeply its
// blocks and routine calls nest, and nesting uses no stack of the caller's.
class SqlRewriter
{
public:
    explicit SqlRewriter(const RoutineCatalog &routines);

    QStringList statements(const QString &oracleSql);

private:
    const RoutineCatalog &m_routines;
};

} // namespace korva::db
