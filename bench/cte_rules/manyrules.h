#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// Replaces the rules of a host database with `count` rules of the same
// taxes, numbered from 1, each a valid rule with its IBS/CBS group.
inline void fillWithRules(QSqlDatabase &connection, int count)
{
    QSqlQuery fill(connection);
    fill.exec("DELETE FROM KORVA_FIS__CTE_REGRA");
    fill.exec(
            QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                    "INSERT INTO KORVA_FIS__CTE_REGRA (ID_CTE_REGRA, DESCRICAO, "
                    "SITUACAO_TRIBUTARIA_ICMS, "
                    "REGIME_SIMPLES_ICMS, CFOP, SITUACAO_TRIBUTARIA_PIS_COFINS, ALIQUOTA_PIS, "
                    "ALIQUOTA_COFINS, ENT_SIT_TRIBUTARIA_PIS_COFINS, ENT_SIT_TRIBUTARIA_ICMS, "
                    "ENT_SIT_TRIBUTARIA_IPI, ENTRADA_ALIQUOTA_ICMS, ENTRADA_REDUCAO_ICMS, "
                    "ENTRADA_ALIQUOTA_PIS, ENTRADA_ALIQUOTA_COFINS, ENTRADA_ALIQUOTA_IPI, "
                    "ENT_SIT_TRIB_ICMS_FORA, ENT_SIT_TRIB_PIS_COFINS_FORA, ENT_SIT_TRIB_IPI_FORA, "
                    "ENT_ALIQ_PIS_FORA, ENT_ALIQ_COFINS_FORA, ENT_ALIQ_IPI_FORA, "
                    "ENT_ALIQ_ICMS_FORA, "
                    "ENT_REDUCAO_FORA, DEDUZIR_VALOR_ICMS_RECEBER, ATIVA, FORMA_CALCULO_DIFAL, "
                    "ICMS_BASE_ZERO, SITUACAO_TRIBUTARIA_IBS_CBS, CLASSIFICACAO_TRIB_IBS_CBS, "
                    "ALIQUOTA_IBS_UF, "
                    "ALIQUOTA_IBS_MUN, ALIQUOTA_CBS, PERC_DIFERIMENTO_IBS_UF, "
                    "PERC_DIFERIMENTO_IBS_MUN, "
                    "PERC_DIFERIMENTO_CBS) "
                    "SELECT i, 'REGRA ' || i, '40', 0, 5351, '01', 1.65, 7.6, '50', '20', '00', "
                    "12, 10, "
                    "1.65, 7.6, 5, '00', '50', '00', 1.65, 7.6, 5, 7, 0, 0, 1, 'U', 0, '000', "
                    "'000001', "
                    "0.1, 0, 0.9, 0, 0, 0 FROM n")
                    .arg(count));
}
