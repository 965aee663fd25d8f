/*
 * Strips a newly built host database back to an older shape by running a fixed list of statements
 * in order on one query. It stops at the first failure and throws a std::runtime_error carrying
 * the driver's error text. The column drops on KORVA_FIS__CTE_REGRA are appended after the drops
 * of tables, views and triggers, so they run last.
 */
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <stdexcept>

// Turns a freshly made host database into one as a build before the IBS/CBS
// columns made it: no schema steps, no IBS/CBS tables or rule columns, no
// rule history, no versions.
inline void makeEarlierSchema(QSqlDatabase &connection)
{
    // The view and the triggers come before the tables their names pair them with.
    QStringList statements = {
            QStringLiteral("DROP VIEW KORVA_FIS__V_CTE_REGRA_VIGENCIA"),
            QStringLiteral("DROP TRIGGER KORVA_FIS__CTE_REGRA_VIGENCIA_D"),
            QStringLiteral("DROP TABLE KORVA_FIS__CTE_REGRA_VIGENCIA"),
            QStringLiteral("DROP TRIGGER KORVA_FIS__CTE_REGRA_HISTORICO_I"),
            QStringLiteral("DROP TRIGGER KORVA_FIS__CTE_REGRA_HISTORICO_U"),
            QStringLiteral("DROP TRIGGER KORVA_FIS__CTE_REGRA_HISTORICO_D"),
            QStringLiteral("DROP TABLE KORVA_FIS__CTE_REGRA_HISTORICO"),
            QStringLiteral("DROP TABLE KORVA__KORVA_SESSION_USER"),
            QStringLiteral(
                    "DELETE FROM DIALECT_SEQUENCE WHERE NAME = 'KORVA_FIS.SQ_CTE_REGRA_HISTORICO'"),
            QStringLiteral("DROP TABLE HOST_SCHEMA_STEP"),
            QStringLiteral("DROP TABLE KORVA_FIS__CLASSIFICACAO_TRIB_IBS_CBS"),
            QStringLiteral("DROP TABLE KORVA_FIS__SITUACAO_TRIBUTARIA_IBS_CBS")};
    // Each of the eight names becomes one statement; for example, ALIQUOTA_CBS gives ALTER TABLE
    // KORVA_FIS__CTE_REGRA DROP COLUMN ALIQUOTA_CBS.
    for (const char *column : {"SITUACAO_TRIBUTARIA_IBS_CBS",
                               "CLASSIFICACAO_TRIB_IBS_CBS",
                               "ALIQUOTA_IBS_UF",
                               "ALIQUOTA_IBS_MUN",
                               "ALIQUOTA_CBS",
                               "PERC_DIFERIMENTO_IBS_UF",
                               "PERC_DIFERIMENTO_IBS_MUN",
                               "PERC_DIFERIMENTO_CBS"})
        statements << QStringLiteral("ALTER TABLE KORVA_FIS__CTE_REGRA DROP COLUMN %1")
                              .arg(QLatin1String(column));
    QSqlQuery query(connection);
    // A failing statement leaves every earlier one applied and every later one not run.
    for (const QString &statement : statements)
        if (!query.exec(statement))
            throw std::runtime_error(query.lastError().text().toStdString());
}
