#pragma once

#include "db/dialect/sqltokenizer.h"

#include <QStringList>

namespace korva::db {

class RoutineCatalog;

// Rewrites one statement of the Oracle dialect into the SQLite statements
// that do the same on the host's embedded database (see SqlDialect for the
// naming rules). Works on tokens: a literal, a quoted identifier or a
// comment is copied as it stands, never looked into.
class SqlRewriter
{
public:
    explicit SqlRewriter(const RoutineCatalog &routines);

    QStringList statements(const QString &oracleSql);

private:
    QStringList statementsOf(const SqlTokens &tokens);
    std::optional<QStringList> procedureCall(const SqlTokens &tokens);
    QString rewrite(const SqlTokens &tokens);
    QList<SqlTokens> callArguments(const SqlTokens &tokens, qsizetype open, qsizetype *close) const;
    QString substitute(const QString &body, const QList<SqlTokens> &arguments);

    const RoutineCatalog &m_routines;
};

} // namespace korva::db
