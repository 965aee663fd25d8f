/*
 * Gives each CT-e rule that has no version a first version copied from the rule itself, in one
 * INSERT ... SELECT that runs on either the embedded file or the PostgreSQL server. It reads the
 * version table's columns and treats every column outside kBookkeeping as a rule column, which the
 * rule table must hold under the same name. The bookkeeping columns get a fixed start, the session
 * user, the current time and application number 0. Rules that already have any version are
 * skipped, so running it again adds nothing.
 */
#include "hostdb/ruleversionseed.h"

#include "hostdb/hosterror.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace korva::host {

namespace {

// The version's own columns; every other one is a column of the rule.
const QStringList kBookkeeping = {QStringLiteral("ID_CTE_REGRA"),
                                  QStringLiteral("DATA_INICIO_VIGENCIA"),
                                  QStringLiteral("USUARIO_CRIACAO"),
                                  QStringLiteral("DATA_HORA_CRIACAO"),
                                  QStringLiteral("NUMERO_APLICACAO"),
                                  QStringLiteral("DATA_HORA_APLICACAO")};

QStringList versionColumns(QSqlDatabase &db, bool server)
{
    QSqlQuery query(db);
    const QString sql = server ? QStringLiteral(
                                "SELECT UPPER(COLUMN_NAME) FROM INFORMATION_SCHEMA.COLUMNS "
                                "WHERE TABLE_SCHEMA = 'korva_fis' AND TABLE_NAME = "
                                "'cte_regra_vigencia' ORDER BY ORDINAL_POSITION")
                               : QStringLiteral(
                                       "SELECT UPPER(name) FROM "
                                       "pragma_table_info('KORVA_FIS__CTE_REGRA_VIGENCIA') "
                                       "ORDER BY cid");
    if (!query.exec(sql))
        throw HostError(query.lastError().text());
    QStringList columns;
    while (query.next())
        columns.append(query.value(0).toString());
    return columns;
}

} // namespace

void RuleVersionSeed::complete(QSqlDatabase &db, bool server)
{
    QStringList ruleColumns;
    for (const QString &column : versionColumns(db, server))
        if (!kBookkeeping.contains(column))
            ruleColumns.append(column);
    // No rule columns means the version table is not there yet, or holds only bookkeeping columns,
    // so there is nothing to copy.
    if (ruleColumns.isEmpty())
        return;
    const QString rules = server ? QStringLiteral("KORVA_FIS.CTE_REGRA")
                                 : QStringLiteral("KORVA_FIS__CTE_REGRA");
    const QString versions = server ? QStringLiteral("KORVA_FIS.CTE_REGRA_VIGENCIA")
                                    : QStringLiteral("KORVA_FIS__CTE_REGRA_VIGENCIA");
    // On the file the user is read from the same session table that writeSessionUser fills and the
    // rule history triggers read.
    const QString user = server ? QStringLiteral("KORVA.SESSION_USER_NAME()")
                                : QStringLiteral("(SELECT USER_NAME FROM "
                                                 "KORVA__KORVA_SESSION_USER WHERE ID = 1)");
    const QString now = server ? QStringLiteral("SYSDATE()")
                               : QStringLiteral("DATETIME('now', 'localtime')");
    // The server needs a TIMESTAMP literal; the file takes the same moment as text, as DATETIME
    // returns it.
    const QString start = server ? QStringLiteral("TIMESTAMP '2000-01-01 00:00:00'")
                                 : QStringLiteral("'2000-01-01 00:00:00'");
    QStringList selected;
    for (const QString &column : ruleColumns)
        selected.append(QStringLiteral("R.") + column);
    QSqlQuery insert(db);
    // For example, version columns ID_CTE_REGRA, DATA_INICIO_VIGENCIA, X and the four others give
    // ruleColumns [X], so X is taken from R.X. %6 is used twice, so creation and application carry
    // the same time.
    const QString sql = QStringLiteral(
                                "INSERT INTO %1 (ID_CTE_REGRA, DATA_INICIO_VIGENCIA, %2, "
                                "USUARIO_CRIACAO, DATA_HORA_CRIACAO, NUMERO_APLICACAO, "
                                "DATA_HORA_APLICACAO) "
                                "SELECT R.ID_CTE_REGRA, %3, %4, %5, %6, 0, %6 FROM %7 R "
                                "WHERE NOT EXISTS (SELECT 1 FROM %1 V WHERE V.ID_CTE_REGRA = "
                                "R.ID_CTE_REGRA)")
                                .arg(versions,
                                     ruleColumns.join(QStringLiteral(", ")),
                                     start,
                                     selected.join(QStringLiteral(", ")),
                                     user,
                                     now,
                                     rules);
    // The database's message is kept behind a prefix that names what was being done.
    if (!insert.exec(sql))
        throw HostError(QStringLiteral("the first versions of the rules: %1")
                                .arg(insert.lastError().text()));
}

} // namespace korva::host
