/*
 * Writes a whole table of test rules with one statement. A map from column name to SQL expression
 * is read in the order of the rule's written columns, and those expressions become the SELECT list
 * of an INSERT fed by a recursive counter; the delete and the insert run on the given connection
 * under the table name its driver expects.
 */
#pragma once

#include "cte_rules/rule/regracte_sql.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

// Replaces the rules of a host database with `count` rules of the same
// taxes, numbered from 1, each a valid rule with its IBS/CBS group. The
// columns are the rule's written ones; a column without a value here is
// left null. On the embedded file or on a PostgreSQL server.
inline void fillWithRules(QSqlDatabase &connection, int count)
{
    // Each expression is evaluated once per counter value i, so row 7 gets ID_CTE_REGRA 7 and
    // DESCRICAO 'REGRA 7'; the other values are constants shared by all rows.
    const QHash<QString, QString> values = {
            {"ID_CTE_REGRA", "i"},
            {"DESCRICAO", "'REGRA ' || i"},
            {"SITUACAO_TRIBUTARIA_ICMS", "'40'"},
            {"REGIME_SIMPLES_ICMS", "0"},
            {"CFOP", "5351"},
            {"SITUACAO_TRIBUTARIA_PIS_COFINS", "'01'"},
            {"ALIQUOTA_PIS", "1.65"},
            {"ALIQUOTA_COFINS", "7.6"},
            {"ENT_SIT_TRIBUTARIA_PIS_COFINS", "'50'"},
            {"ENT_SIT_TRIBUTARIA_ICMS", "'20'"},
            {"ENT_SIT_TRIBUTARIA_IPI", "'00'"},
            {"ENTRADA_ALIQUOTA_ICMS", "12"},
            {"ENTRADA_REDUCAO_ICMS", "10"},
            {"ENTRADA_ALIQUOTA_PIS", "1.65"},
            {"ENTRADA_ALIQUOTA_COFINS", "7.6"},
            {"ENTRADA_ALIQUOTA_IPI", "5"},
            {"ENT_SIT_TRIB_ICMS_FORA", "'00'"},
            {"ENT_SIT_TRIB_PIS_COFINS_FORA", "'50'"},
            {"ENT_SIT_TRIB_IPI_FORA", "'00'"},
            {"ENT_ALIQ_PIS_FORA", "1.65"},
            {"ENT_ALIQ_COFINS_FORA", "7.6"},
            {"ENT_ALIQ_IPI_FORA", "5"},
            {"ENT_ALIQ_ICMS_FORA", "7"},
            {"ENT_REDUCAO_FORA", "0"},
            {"DEDUZIR_VALOR_ICMS_RECEBER", "0"},
            {"ATIVA", "1"},
            {"FORMA_CALCULO_DIFAL", "'U'"},
            {"ICMS_BASE_ZERO", "0"},
            {"SITUACAO_TRIBUTARIA_IBS_CBS", "'000'"},
            {"CLASSIFICACAO_TRIB_IBS_CBS", "'000001'"},
            {"ALIQUOTA_IBS_UF", "0.1"},
            {"ALIQUOTA_IBS_MUN", "0"},
            {"ALIQUOTA_CBS", "0.9"},
            {"PERC_DIFERIMENTO_IBS_UF", "0"},
            {"PERC_DIFERIMENTO_IBS_MUN", "0"},
            {"PERC_DIFERIMENTO_CBS", "0"},
    };
    const QStringList &columns = korva::cte_rules::RegraCTeSql::writtenColumns(
            korva::cte_rules::IbsCbs::Present);
    QStringList selected;
    // Walking `columns` rather than the map keeps each expression at the same position as its
    // column in the INSERT list.
    for (const QString &column : columns)
        selected << values.value(column, QStringLiteral("NULL"));
    // The QPSQL driver gets the schema-qualified name; any other driver gets the embedded file's
    // flattened name.
    const QString table = connection.driverName() == QLatin1String("QPSQL")
                                  ? QStringLiteral("KORVA_FIS.CTE_REGRA")
                                  : QStringLiteral("KORVA_FIS__CTE_REGRA");
    QSqlQuery fill(connection);
    // Emptied first so the table holds only the rules inserted next.
    fill.exec("DELETE FROM " + table);
    // The counter starts at 1 and stops at count, so a count of 3 inserts ids 1, 2 and 3; the seed
    // row is always produced, so a count of 0 or less still inserts rule 1.
    fill.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                             "i < %1) INSERT INTO %2 (%3) SELECT %4 FROM n")
                      .arg(QString::number(count),
                           table,
                           columns.join(QStringLiteral(", ")),
                           selected.join(QStringLiteral(", "))));
}
