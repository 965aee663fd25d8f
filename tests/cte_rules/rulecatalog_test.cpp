/*
 * Pins the SQL that the CT-e rule catalog generates to fixed expected strings. It also checks how
 * one column added to a copy of the catalog spreads to every statement, to the file header and to
 * history text. Each statement comes in two shapes chosen by IbsCbs: with Present, the IBS/CBS
 * columns and their joins are included, and with Absent they are left out entirely. The list query
 * is returned as lines, which the tests join with newlines before comparing; insert, modify and
 * delete are single strings. HistoryValueText turns stored values into the text the screens show,
 * column by column.
 */
#include "cte_rules/history/historyvaluetext.h"
#include "cte_rules/rule/regracte_sql.h"
#include "cte_rules/rule/rulecatalog.h"
#include "cte_rules/rule/rulefile.h"

#include <gtest/gtest.h>

using korva::cte_rules::ColumnGroup;
using korva::cte_rules::ColumnKind;
using korva::cte_rules::HistoryValueText;
using korva::cte_rules::IbsCbs;
using korva::cte_rules::NewRuleValue;
using korva::cte_rules::NullRule;
using korva::cte_rules::RegraCTeSql;
using korva::cte_rules::RuleCatalog;
using korva::cte_rules::RuleColumn;
using korva::cte_rules::RuleFile;
using korva::cte_rules::VersionTable;

namespace {

// The statements as the host's database has always received them, written
// out in full: the catalog must give them character for character.
const char kListQuery[]
        = "SELECT /*PRG# 9105*/ * FROM (\n"
          "SELECT CTE.*,\n"
          "       SIT.DESCRICAO DESC_SIT_TRIB_ICMS,\n"
          "       DECODE(CTE.REGIME_SIMPLES_ICMS, 0, 'Não', 1, 'Sim', NULL) "
          "DESC_REGIME_SIMPLES_ICMS,\n"
          "       NOP.NOME DESC_CFOP,\n"
          "       STP.DESCRICAO DESC_SIT_TRIB_PIS,\n"
          "       SIC.DESCRICAO DESC_SIT_TRIB_ICMS_ENT,\n"
          "       SIP.DESCRICAO DESC_SIT_TRIB_IPI_ENT,\n"
          "       SPC.DESCRICAO DESC_SIT_TRIB_PISCOF_ENT,\n"
          "       STF.DESCRICAO DESC_SIT_ICMS_FORA,\n"
          "       SIPF.DESCRICAO DESC_SIT_TRIB_IPI_FORA,\n"
          "       SPCF.DESCRICAO DESC_SIT_TRIB_PISCOFINS_FORA,\n"
          "       IC.DESCRICAO DESC_INSTRUCAO_COBRANCA,\n"
          "       SIB.DESCRICAO DESC_SIT_TRIB_IBS_CBS,\n"
          "       CTI.DESCRICAO DESC_CLASS_TRIB_IBS_CBS\n"
          "  FROM KORVA_FIS.CTE_REGRA CTE\n"
          "  JOIN KORVA_FIS.SITUACAO_TRIBUTARIA SIT ON CTE.SITUACAO_TRIBUTARIA_ICMS = "
          "SIT.CODIGO_SITUACAO_TRIBUTARIA\n"
          "  JOIN KORVA_MAT.NATUREZA_OPERACAO NOP ON CTE.CFOP = NOP.CODIGO_NATUREZA_OPERACAO\n"
          "  JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS STP ON "
          "CTE.SITUACAO_TRIBUTARIA_PIS_COFINS = STP.CODIGO_SITUACAO_PIS_COFINS\n"
          "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA SIC ON CTE.ENT_SIT_TRIBUTARIA_ICMS = "
          "SIC.CODIGO_SITUACAO_TRIBUTARIA\n"
          "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_IPI SIP ON CTE.ENT_SIT_TRIBUTARIA_IPI = "
          "SIP.CODIGO_SITUACAO_IPI\n"
          "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SPC ON "
          "CTE.ENT_SIT_TRIBUTARIA_PIS_COFINS = SPC.CODIGO_SITUACAO_PIS_COFINS\n"
          "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA STF ON CTE.ENT_SIT_TRIB_ICMS_FORA = "
          "STF.CODIGO_SITUACAO_TRIBUTARIA\n"
          "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_IPI SIPF ON CTE.ENT_SIT_TRIB_IPI_FORA = "
          "SIPF.CODIGO_SITUACAO_IPI\n"
          "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SPCF ON "
          "CTE.ENT_SIT_TRIB_PIS_COFINS_FORA = SPCF.CODIGO_SITUACAO_PIS_COFINS\n"
          "  LEFT JOIN KORVA_FIN.INSTRUCAO_COBRANCA IC ON CTE.CODIGO_INSTRUCAO_COBRANCA = "
          "IC.CODIGO_INSTRUCAO_COBRANCA\n"
          "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_IBS_CBS SIB ON "
          "CTE.SITUACAO_TRIBUTARIA_IBS_CBS = SIB.CODIGO_SITUACAO_IBS_CBS\n"
          "  LEFT JOIN KORVA_FIS.CLASSIFICACAO_TRIB_IBS_CBS CTI ON CTE.CLASSIFICACAO_TRIB_IBS_CBS "
          "= CTI.CODIGO_CLASSIFICACAO\n"
          " ORDER BY CTE.ID_CTE_REGRA\n"
          ")";

// kListQuery without the SIB and CTI descriptions and joins, so IC.DESCRICAO ends the select list.
// In both versions the first three joins are inner, so a rule whose issuing ICMS code, CFOP or
// PIS/COFINS code has no match drops out of the list. The other joins are LEFT, so a missing entry
// or outside code only leaves a null description. This is why the screen test still finds rule 1
// after code 41 is deleted.
const char kListQueryWithoutIbsCbs[]
        = "SELECT /*PRG# 9105*/ * FROM (\n"
          "SELECT CTE.*,\n"
          "       SIT.DESCRICAO DESC_SIT_TRIB_ICMS,\n"
          "       DECODE(CTE.REGIME_SIMPLES_ICMS, 0, 'Não', 1, 'Sim', NULL) "
          "DESC_REGIME_SIMPLES_ICMS,\n"
          "       NOP.NOME DESC_CFOP,\n"
          "       STP.DESCRICAO DESC_SIT_TRIB_PIS,\n"
          "       SIC.DESCRICAO DESC_SIT_TRIB_ICMS_ENT,\n"
          "       SIP.DESCRICAO DESC_SIT_TRIB_IPI_ENT,\n"
          "       SPC.DESCRICAO DESC_SIT_TRIB_PISCOF_ENT,\n"
          "       STF.DESCRICAO DESC_SIT_ICMS_FORA,\n"
          "       SIPF.DESCRICAO DESC_SIT_TRIB_IPI_FORA,\n"
          "       SPCF.DESCRICAO DESC_SIT_TRIB_PISCOFINS_FORA,\n"
          "       IC.DESCRICAO DESC_INSTRUCAO_COBRANCA\n"
          "  FROM KORVA_FIS.CTE_REGRA CTE\n"
          "  JOIN KORVA_FIS.SITUACAO_TRIBUTARIA SIT ON CTE.SITUACAO_TRIBUTARIA_ICMS = "
          "SIT.CODIGO_SITUACAO_TRIBUTARIA\n"
          "  JOIN KORVA_MAT.NATUREZA_OPERACAO NOP ON CTE.CFOP = NOP.CODIGO_NATUREZA_OPERACAO\n"
          "  JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS STP ON "
          "CTE.SITUACAO_TRIBUTARIA_PIS_COFINS = STP.CODIGO_SITUACAO_PIS_COFINS\n"
          "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA SIC ON CTE.ENT_SIT_TRIBUTARIA_ICMS = "
          "SIC.CODIGO_SITUACAO_TRIBUTARIA\n"
          "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_IPI SIP ON CTE.ENT_SIT_TRIBUTARIA_IPI = "
          "SIP.CODIGO_SITUACAO_IPI\n"
          "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SPC ON "
          "CTE.ENT_SIT_TRIBUTARIA_PIS_COFINS = SPC.CODIGO_SITUACAO_PIS_COFINS\n"
          "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA STF ON CTE.ENT_SIT_TRIB_ICMS_FORA = "
          "STF.CODIGO_SITUACAO_TRIBUTARIA\n"
          "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_IPI SIPF ON CTE.ENT_SIT_TRIB_IPI_FORA = "
          "SIPF.CODIGO_SITUACAO_IPI\n"
          "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SPCF ON "
          "CTE.ENT_SIT_TRIB_PIS_COFINS_FORA = SPCF.CODIGO_SITUACAO_PIS_COFINS\n"
          "  LEFT JOIN KORVA_FIN.INSTRUCAO_COBRANCA IC ON CTE.CODIGO_INSTRUCAO_COBRANCA = "
          "IC.CODIGO_INSTRUCAO_COBRANCA\n"
          " ORDER BY CTE.ID_CTE_REGRA\n"
          ")";

// The key comes from the :ID_CTE_REGRA parameter. When bound null, NVL stores 0 for the outside
// rates, outside reduction, deduction and ICMS_BASE_ZERO, and U for FORMA_CALCULO_DIFAL. The main,
// entry, DIFAL and IBS/CBS values go in exactly as bound, null included.
const char kInsert[]
        = "insert /*PRG# 9105*/ into KORVA_FIS.CTE_REGRA C (ID_CTE_REGRA, DESCRICAO, OBSERVACAO, "
          "SITUACAO_TRIBUTARIA_ICMS, REGIME_SIMPLES_ICMS, CFOP, SITUACAO_TRIBUTARIA_PIS_COFINS, "
          "ALIQUOTA_PIS, ALIQUOTA_COFINS, ENT_SIT_TRIBUTARIA_PIS_COFINS, ENT_SIT_TRIBUTARIA_ICMS, "
          "ENT_SIT_TRIBUTARIA_IPI, ENTRADA_ALIQUOTA_ICMS, ENTRADA_REDUCAO_ICMS, "
          "ENTRADA_ALIQUOTA_PIS, "
          "ENTRADA_ALIQUOTA_COFINS, ENTRADA_ALIQUOTA_IPI, ENT_SIT_TRIB_ICMS_FORA, "
          "ENT_SIT_TRIB_PIS_COFINS_FORA, ENT_SIT_TRIB_IPI_FORA, ENT_ALIQ_PIS_FORA, "
          "ENT_ALIQ_COFINS_FORA, ENT_ALIQ_IPI_FORA, ENT_ALIQ_ICMS_FORA, ENT_REDUCAO_FORA, "
          "DEDUZIR_VALOR_ICMS_RECEBER, CODIGO_INSTRUCAO_COBRANCA, ALIQUOTA_INTERNA_DEST_DIFAL, "
          "ALIQ_INT_REDUCAO_DEST_DIFAL, ALIQUOTA_FUNDO_POBREZA_DIFAL, ATIVA, FORMA_CALCULO_DIFAL, "
          "ICMS_BASE_ZERO, SITUACAO_TRIBUTARIA_IBS_CBS, CLASSIFICACAO_TRIB_IBS_CBS, "
          "ALIQUOTA_IBS_UF, "
          "ALIQUOTA_IBS_MUN, ALIQUOTA_CBS, PERC_DIFERIMENTO_IBS_UF, PERC_DIFERIMENTO_IBS_MUN, "
          "PERC_DIFERIMENTO_CBS) values (:ID_CTE_REGRA, :DESCRICAO, :OBSERVACAO, "
          ":SITUACAO_TRIBUTARIA_ICMS, :REGIME_SIMPLES_ICMS, :CFOP, "
          ":SITUACAO_TRIBUTARIA_PIS_COFINS, "
          ":ALIQUOTA_PIS, :ALIQUOTA_COFINS, :ENT_SIT_TRIBUTARIA_PIS_COFINS, "
          ":ENT_SIT_TRIBUTARIA_ICMS, "
          ":ENT_SIT_TRIBUTARIA_IPI, :ENTRADA_ALIQUOTA_ICMS, :ENTRADA_REDUCAO_ICMS, "
          ":ENTRADA_ALIQUOTA_PIS, :ENTRADA_ALIQUOTA_COFINS, :ENTRADA_ALIQUOTA_IPI, "
          ":ENT_SIT_TRIB_ICMS_FORA, :ENT_SIT_TRIB_PIS_COFINS_FORA, :ENT_SIT_TRIB_IPI_FORA, "
          "NVL(:ENT_ALIQ_PIS_FORA, 0), NVL(:ENT_ALIQ_COFINS_FORA, 0), NVL(:ENT_ALIQ_IPI_FORA, 0), "
          "NVL(:ENT_ALIQ_ICMS_FORA, 0), NVL(:ENT_REDUCAO_FORA, 0), "
          "NVL(:DEDUZIR_VALOR_ICMS_RECEBER, "
          "0), :CODIGO_INSTRUCAO_COBRANCA, :ALIQUOTA_INTERNA_DEST_DIFAL, "
          ":ALIQ_INT_REDUCAO_DEST_DIFAL, "
          ":ALIQUOTA_FUNDO_POBREZA_DIFAL, :ATIVA, NVL(:FORMA_CALCULO_DIFAL, 'U'), "
          "NVL(:ICMS_BASE_ZERO, "
          "0), :SITUACAO_TRIBUTARIA_IBS_CBS, :CLASSIFICACAO_TRIB_IBS_CBS, :ALIQUOTA_IBS_UF, "
          ":ALIQUOTA_IBS_MUN, :ALIQUOTA_CBS, :PERC_DIFERIMENTO_IBS_UF, :PERC_DIFERIMENTO_IBS_MUN, "
          ":PERC_DIFERIMENTO_CBS)";

// kInsert without the eight IBS/CBS columns and their values; the values end after
// NVL(:ICMS_BASE_ZERO, 0).
const char kInsertWithoutIbsCbs[]
        = "insert /*PRG# 9105*/ into KORVA_FIS.CTE_REGRA C (ID_CTE_REGRA, DESCRICAO, OBSERVACAO, "
          "SITUACAO_TRIBUTARIA_ICMS, REGIME_SIMPLES_ICMS, CFOP, SITUACAO_TRIBUTARIA_PIS_COFINS, "
          "ALIQUOTA_PIS, ALIQUOTA_COFINS, ENT_SIT_TRIBUTARIA_PIS_COFINS, ENT_SIT_TRIBUTARIA_ICMS, "
          "ENT_SIT_TRIBUTARIA_IPI, ENTRADA_ALIQUOTA_ICMS, ENTRADA_REDUCAO_ICMS, "
          "ENTRADA_ALIQUOTA_PIS, "
          "ENTRADA_ALIQUOTA_COFINS, ENTRADA_ALIQUOTA_IPI, ENT_SIT_TRIB_ICMS_FORA, "
          "ENT_SIT_TRIB_PIS_COFINS_FORA, ENT_SIT_TRIB_IPI_FORA, ENT_ALIQ_PIS_FORA, "
          "ENT_ALIQ_COFINS_FORA, ENT_ALIQ_IPI_FORA, ENT_ALIQ_ICMS_FORA, ENT_REDUCAO_FORA, "
          "DEDUZIR_VALOR_ICMS_RECEBER, CODIGO_INSTRUCAO_COBRANCA, ALIQUOTA_INTERNA_DEST_DIFAL, "
          "ALIQ_INT_REDUCAO_DEST_DIFAL, ALIQUOTA_FUNDO_POBREZA_DIFAL, ATIVA, FORMA_CALCULO_DIFAL, "
          "ICMS_BASE_ZERO) values (:ID_CTE_REGRA, :DESCRICAO, :OBSERVACAO, "
          ":SITUACAO_TRIBUTARIA_ICMS, "
          ":REGIME_SIMPLES_ICMS, :CFOP, :SITUACAO_TRIBUTARIA_PIS_COFINS, :ALIQUOTA_PIS, "
          ":ALIQUOTA_COFINS, :ENT_SIT_TRIBUTARIA_PIS_COFINS, :ENT_SIT_TRIBUTARIA_ICMS, "
          ":ENT_SIT_TRIBUTARIA_IPI, :ENTRADA_ALIQUOTA_ICMS, :ENTRADA_REDUCAO_ICMS, "
          ":ENTRADA_ALIQUOTA_PIS, :ENTRADA_ALIQUOTA_COFINS, :ENTRADA_ALIQUOTA_IPI, "
          ":ENT_SIT_TRIB_ICMS_FORA, :ENT_SIT_TRIB_PIS_COFINS_FORA, :ENT_SIT_TRIB_IPI_FORA, "
          "NVL(:ENT_ALIQ_PIS_FORA, 0), NVL(:ENT_ALIQ_COFINS_FORA, 0), NVL(:ENT_ALIQ_IPI_FORA, 0), "
          "NVL(:ENT_ALIQ_ICMS_FORA, 0), NVL(:ENT_REDUCAO_FORA, 0), "
          "NVL(:DEDUZIR_VALOR_ICMS_RECEBER, "
          "0), :CODIGO_INSTRUCAO_COBRANCA, :ALIQUOTA_INTERNA_DEST_DIFAL, "
          ":ALIQ_INT_REDUCAO_DEST_DIFAL, "
          ":ALIQUOTA_FUNDO_POBREZA_DIFAL, :ATIVA, NVL(:FORMA_CALCULO_DIFAL, 'U'), "
          "NVL(:ICMS_BASE_ZERO, "
          "0))";

// Identical to kInsert except for the key, which the statement draws from
// KORVA_FIS.SQ_CTE_REGRA.NEXTVAL instead of binding it.
const char kInsertWithNewKey[]
        = "insert /*PRG# 9105*/ into KORVA_FIS.CTE_REGRA C (ID_CTE_REGRA, DESCRICAO, OBSERVACAO, "
          "SITUACAO_TRIBUTARIA_ICMS, REGIME_SIMPLES_ICMS, CFOP, SITUACAO_TRIBUTARIA_PIS_COFINS, "
          "ALIQUOTA_PIS, ALIQUOTA_COFINS, ENT_SIT_TRIBUTARIA_PIS_COFINS, ENT_SIT_TRIBUTARIA_ICMS, "
          "ENT_SIT_TRIBUTARIA_IPI, ENTRADA_ALIQUOTA_ICMS, ENTRADA_REDUCAO_ICMS, "
          "ENTRADA_ALIQUOTA_PIS, "
          "ENTRADA_ALIQUOTA_COFINS, ENTRADA_ALIQUOTA_IPI, ENT_SIT_TRIB_ICMS_FORA, "
          "ENT_SIT_TRIB_PIS_COFINS_FORA, ENT_SIT_TRIB_IPI_FORA, ENT_ALIQ_PIS_FORA, "
          "ENT_ALIQ_COFINS_FORA, ENT_ALIQ_IPI_FORA, ENT_ALIQ_ICMS_FORA, ENT_REDUCAO_FORA, "
          "DEDUZIR_VALOR_ICMS_RECEBER, CODIGO_INSTRUCAO_COBRANCA, ALIQUOTA_INTERNA_DEST_DIFAL, "
          "ALIQ_INT_REDUCAO_DEST_DIFAL, ALIQUOTA_FUNDO_POBREZA_DIFAL, ATIVA, FORMA_CALCULO_DIFAL, "
          "ICMS_BASE_ZERO, SITUACAO_TRIBUTARIA_IBS_CBS, CLASSIFICACAO_TRIB_IBS_CBS, "
          "ALIQUOTA_IBS_UF, "
          "ALIQUOTA_IBS_MUN, ALIQUOTA_CBS, PERC_DIFERIMENTO_IBS_UF, PERC_DIFERIMENTO_IBS_MUN, "
          "PERC_DIFERIMENTO_CBS) values (KORVA_FIS.SQ_CTE_REGRA.NEXTVAL, :DESCRICAO, :OBSERVACAO, "
          ":SITUACAO_TRIBUTARIA_ICMS, :REGIME_SIMPLES_ICMS, :CFOP, "
          ":SITUACAO_TRIBUTARIA_PIS_COFINS, "
          ":ALIQUOTA_PIS, :ALIQUOTA_COFINS, :ENT_SIT_TRIBUTARIA_PIS_COFINS, "
          ":ENT_SIT_TRIBUTARIA_ICMS, "
          ":ENT_SIT_TRIBUTARIA_IPI, :ENTRADA_ALIQUOTA_ICMS, :ENTRADA_REDUCAO_ICMS, "
          ":ENTRADA_ALIQUOTA_PIS, :ENTRADA_ALIQUOTA_COFINS, :ENTRADA_ALIQUOTA_IPI, "
          ":ENT_SIT_TRIB_ICMS_FORA, :ENT_SIT_TRIB_PIS_COFINS_FORA, :ENT_SIT_TRIB_IPI_FORA, "
          "NVL(:ENT_ALIQ_PIS_FORA, 0), NVL(:ENT_ALIQ_COFINS_FORA, 0), NVL(:ENT_ALIQ_IPI_FORA, 0), "
          "NVL(:ENT_ALIQ_ICMS_FORA, 0), NVL(:ENT_REDUCAO_FORA, 0), "
          "NVL(:DEDUZIR_VALOR_ICMS_RECEBER, "
          "0), :CODIGO_INSTRUCAO_COBRANCA, :ALIQUOTA_INTERNA_DEST_DIFAL, "
          ":ALIQ_INT_REDUCAO_DEST_DIFAL, "
          ":ALIQUOTA_FUNDO_POBREZA_DIFAL, :ATIVA, NVL(:FORMA_CALCULO_DIFAL, 'U'), "
          "NVL(:ICMS_BASE_ZERO, "
          "0), :SITUACAO_TRIBUTARIA_IBS_CBS, :CLASSIFICACAO_TRIB_IBS_CBS, :ALIQUOTA_IBS_UF, "
          ":ALIQUOTA_IBS_MUN, :ALIQUOTA_CBS, :PERC_DIFERIMENTO_IBS_UF, :PERC_DIFERIMENTO_IBS_MUN, "
          ":PERC_DIFERIMENTO_CBS)";

// Unlike the insert, NVL here also wraps the PIS, COFINS, entry and IBS/CBS rates. A null
// ALIQUOTA_PIS is therefore stored as null by kInsert but as 0 by kModify. The DIFAL rates and the
// instruction code stay bare, so a cleared instruction is written as null. The row is found by
// :OLD_ID_CTE_REGRA while ID_CTE_REGRA is set from :ID_CTE_REGRA, so the key can change in the
// same statement.
const char kModify[]
        = "update /*PRG# 9105*/ KORVA_FIS.CTE_REGRA set ID_CTE_REGRA = :ID_CTE_REGRA, DESCRICAO = "
          ":DESCRICAO, OBSERVACAO = :OBSERVACAO, SITUACAO_TRIBUTARIA_ICMS = "
          ":SITUACAO_TRIBUTARIA_ICMS, "
          "REGIME_SIMPLES_ICMS = :REGIME_SIMPLES_ICMS, CFOP = :CFOP, "
          "SITUACAO_TRIBUTARIA_PIS_COFINS = "
          ":SITUACAO_TRIBUTARIA_PIS_COFINS, ALIQUOTA_PIS = NVL(:ALIQUOTA_PIS, 0), ALIQUOTA_COFINS "
          "= "
          "NVL(:ALIQUOTA_COFINS, 0), ENT_SIT_TRIBUTARIA_PIS_COFINS = "
          ":ENT_SIT_TRIBUTARIA_PIS_COFINS, "
          "ENT_SIT_TRIBUTARIA_ICMS = :ENT_SIT_TRIBUTARIA_ICMS, ENT_SIT_TRIBUTARIA_IPI = "
          ":ENT_SIT_TRIBUTARIA_IPI, ENTRADA_ALIQUOTA_ICMS = NVL(:ENTRADA_ALIQUOTA_ICMS, 0), "
          "ENTRADA_REDUCAO_ICMS = NVL(:ENTRADA_REDUCAO_ICMS, 0), ENTRADA_ALIQUOTA_PIS = "
          "NVL(:ENTRADA_ALIQUOTA_PIS, 0), ENTRADA_ALIQUOTA_COFINS = NVL(:ENTRADA_ALIQUOTA_COFINS, "
          "0), "
          "ENTRADA_ALIQUOTA_IPI = NVL(:ENTRADA_ALIQUOTA_IPI, 0), ENT_SIT_TRIB_ICMS_FORA = "
          ":ENT_SIT_TRIB_ICMS_FORA, ENT_SIT_TRIB_PIS_COFINS_FORA = :ENT_SIT_TRIB_PIS_COFINS_FORA, "
          "ENT_SIT_TRIB_IPI_FORA = :ENT_SIT_TRIB_IPI_FORA, ENT_ALIQ_PIS_FORA = "
          "NVL(:ENT_ALIQ_PIS_FORA, "
          "0), ENT_ALIQ_COFINS_FORA = NVL(:ENT_ALIQ_COFINS_FORA, 0), ENT_ALIQ_IPI_FORA = "
          "NVL(:ENT_ALIQ_IPI_FORA, 0), ENT_ALIQ_ICMS_FORA = NVL(:ENT_ALIQ_ICMS_FORA, 0), "
          "ENT_REDUCAO_FORA = NVL(:ENT_REDUCAO_FORA, 0), DEDUZIR_VALOR_ICMS_RECEBER = "
          "NVL(:DEDUZIR_VALOR_ICMS_RECEBER, 0), CODIGO_INSTRUCAO_COBRANCA = "
          ":CODIGO_INSTRUCAO_COBRANCA, ALIQUOTA_INTERNA_DEST_DIFAL = :ALIQUOTA_INTERNA_DEST_DIFAL, "
          "ALIQ_INT_REDUCAO_DEST_DIFAL = :ALIQ_INT_REDUCAO_DEST_DIFAL, "
          "ALIQUOTA_FUNDO_POBREZA_DIFAL = "
          ":ALIQUOTA_FUNDO_POBREZA_DIFAL, ATIVA = :ATIVA, FORMA_CALCULO_DIFAL = "
          "NVL(:FORMA_CALCULO_DIFAL, 'U'), ICMS_BASE_ZERO = NVL(:ICMS_BASE_ZERO, 0), "
          "SITUACAO_TRIBUTARIA_IBS_CBS = :SITUACAO_TRIBUTARIA_IBS_CBS, CLASSIFICACAO_TRIB_IBS_CBS "
          "= "
          ":CLASSIFICACAO_TRIB_IBS_CBS, ALIQUOTA_IBS_UF = NVL(:ALIQUOTA_IBS_UF, 0), "
          "ALIQUOTA_IBS_MUN = "
          "NVL(:ALIQUOTA_IBS_MUN, 0), ALIQUOTA_CBS = NVL(:ALIQUOTA_CBS, 0), "
          "PERC_DIFERIMENTO_IBS_UF = "
          "NVL(:PERC_DIFERIMENTO_IBS_UF, 0), PERC_DIFERIMENTO_IBS_MUN = "
          "NVL(:PERC_DIFERIMENTO_IBS_MUN, "
          "0), PERC_DIFERIMENTO_CBS = NVL(:PERC_DIFERIMENTO_CBS, 0) where ID_CTE_REGRA = "
          ":OLD_ID_CTE_REGRA";

// kModify without the IBS/CBS assignments; the where clause follows ICMS_BASE_ZERO directly.
const char kModifyWithoutIbsCbs[]
        = "update /*PRG# 9105*/ KORVA_FIS.CTE_REGRA set ID_CTE_REGRA = :ID_CTE_REGRA, DESCRICAO = "
          ":DESCRICAO, OBSERVACAO = :OBSERVACAO, SITUACAO_TRIBUTARIA_ICMS = "
          ":SITUACAO_TRIBUTARIA_ICMS, "
          "REGIME_SIMPLES_ICMS = :REGIME_SIMPLES_ICMS, CFOP = :CFOP, "
          "SITUACAO_TRIBUTARIA_PIS_COFINS = "
          ":SITUACAO_TRIBUTARIA_PIS_COFINS, ALIQUOTA_PIS = NVL(:ALIQUOTA_PIS, 0), ALIQUOTA_COFINS "
          "= "
          "NVL(:ALIQUOTA_COFINS, 0), ENT_SIT_TRIBUTARIA_PIS_COFINS = "
          ":ENT_SIT_TRIBUTARIA_PIS_COFINS, "
          "ENT_SIT_TRIBUTARIA_ICMS = :ENT_SIT_TRIBUTARIA_ICMS, ENT_SIT_TRIBUTARIA_IPI = "
          ":ENT_SIT_TRIBUTARIA_IPI, ENTRADA_ALIQUOTA_ICMS = NVL(:ENTRADA_ALIQUOTA_ICMS, 0), "
          "ENTRADA_REDUCAO_ICMS = NVL(:ENTRADA_REDUCAO_ICMS, 0), ENTRADA_ALIQUOTA_PIS = "
          "NVL(:ENTRADA_ALIQUOTA_PIS, 0), ENTRADA_ALIQUOTA_COFINS = NVL(:ENTRADA_ALIQUOTA_COFINS, "
          "0), "
          "ENTRADA_ALIQUOTA_IPI = NVL(:ENTRADA_ALIQUOTA_IPI, 0), ENT_SIT_TRIB_ICMS_FORA = "
          ":ENT_SIT_TRIB_ICMS_FORA, ENT_SIT_TRIB_PIS_COFINS_FORA = :ENT_SIT_TRIB_PIS_COFINS_FORA, "
          "ENT_SIT_TRIB_IPI_FORA = :ENT_SIT_TRIB_IPI_FORA, ENT_ALIQ_PIS_FORA = "
          "NVL(:ENT_ALIQ_PIS_FORA, "
          "0), ENT_ALIQ_COFINS_FORA = NVL(:ENT_ALIQ_COFINS_FORA, 0), ENT_ALIQ_IPI_FORA = "
          "NVL(:ENT_ALIQ_IPI_FORA, 0), ENT_ALIQ_ICMS_FORA = NVL(:ENT_ALIQ_ICMS_FORA, 0), "
          "ENT_REDUCAO_FORA = NVL(:ENT_REDUCAO_FORA, 0), DEDUZIR_VALOR_ICMS_RECEBER = "
          "NVL(:DEDUZIR_VALOR_ICMS_RECEBER, 0), CODIGO_INSTRUCAO_COBRANCA = "
          ":CODIGO_INSTRUCAO_COBRANCA, ALIQUOTA_INTERNA_DEST_DIFAL = :ALIQUOTA_INTERNA_DEST_DIFAL, "
          "ALIQ_INT_REDUCAO_DEST_DIFAL = :ALIQ_INT_REDUCAO_DEST_DIFAL, "
          "ALIQUOTA_FUNDO_POBREZA_DIFAL = "
          ":ALIQUOTA_FUNDO_POBREZA_DIFAL, ATIVA = :ATIVA, FORMA_CALCULO_DIFAL = "
          "NVL(:FORMA_CALCULO_DIFAL, 'U'), ICMS_BASE_ZERO = NVL(:ICMS_BASE_ZERO, 0) where "
          "ID_CTE_REGRA "
          "= :OLD_ID_CTE_REGRA";

// Finds the row by the old key only.
const char kDelete[]
        = "delete /*PRG# 9105*/ from KORVA_FIS.CTE_REGRA where ID_CTE_REGRA = :OLD_ID_CTE_REGRA";

} // namespace

// Each case carries its statement's name, so a failing comparison says which one differs.
TEST(RuleCatalogTest, GivesTheRulesStatementsCharacterForCharacter)
{
    const struct
    {
        const char *statement;
        // Converted with toStdString before comparing, so gtest prints both statements as text on
        // a mismatch.
        QString generated;
        const char *expected;
    } cases[] = {
            {"list", RegraCTeSql::listQuery(IbsCbs::Present).join('\n'), kListQuery},
            {"list without IBS/CBS",
             RegraCTeSql::listQuery(IbsCbs::Absent).join('\n'),
             kListQueryWithoutIbsCbs},
            {"insert", RegraCTeSql::insertStatement(IbsCbs::Present), kInsert},
            {"insert without IBS/CBS",
             RegraCTeSql::insertStatement(IbsCbs::Absent),
             kInsertWithoutIbsCbs},
            {"insert with a new key",
             RegraCTeSql::insertWithNewKeyStatement(IbsCbs::Present),
             kInsertWithNewKey},
            {"modify", RegraCTeSql::modifyStatement(IbsCbs::Present), kModify},
            {"modify without IBS/CBS",
             RegraCTeSql::modifyStatement(IbsCbs::Absent),
             kModifyWithoutIbsCbs},
            {"delete", RegraCTeSql::deleteStatement(), kDelete},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.generated.toStdString(), std::string(c.expected)) << c.statement;
}

// The next version is one more column and one grouped read joined after the
// descriptions; taken away, the statement is the one above to the character.
TEST(RuleCatalogTest, WithVersionsTheListAddsTheNextVersionAndChangesNothingElse)
{
    // VersionTable::Present adds the next version. The test cuts out the added column and then the
    // grouped join, and what remains must equal kListQuery exactly.
    QString list = RegraCTeSql::listQuery(IbsCbs::Present, VersionTable::Present).join('\n');
    const QString column = ",\n       VIG.DATA_INICIO_VIGENCIA PROXIMA_VIGENCIA";
    // The column must follow the last description, right before FROM; including the FROM line in
    // the search pins that position.
    ASSERT_TRUE(list.contains(column + "\n  FROM KORVA_FIS.CTE_REGRA CTE\n")) << list.toStdString();
    list.remove(column);
    // The grouped read runs from its LEFT JOIN up to ORDER BY, so removing the range from join to
    // order takes out the whole joined read and nothing else.
    const qsizetype join = list.indexOf(
            "\n  LEFT JOIN (SELECT ID_CTE_REGRA, MIN(DATA_INICIO_VIGENCIA)");
    const qsizetype order = list.indexOf("\n ORDER BY CTE.ID_CTE_REGRA");
    ASSERT_GT(join, 0);
    // MIN per ID_CTE_REGRA with GROUP BY gives at most one row per rule, so the LEFT JOIN cannot
    // repeat a rule in the list.
    EXPECT_TRUE(list.mid(join, order - join).contains("GROUP BY ID_CTE_REGRA"));
    list.remove(join, order - join);
    EXPECT_EQ(list.toStdString(), std::string(kListQuery));
}

// One entry in a copy of the catalog, as a new column would be added, and
// nothing else: the statements, the file header, the history and a new
// rule all take it; in an optional group it goes with the group.
TEST(RuleCatalogTest, AThrowAwayColumnReachesEveryStatementTheFileAndTheHistory)
{
    // Held by value, so the entries pushed below stay in this local catalog.
    RuleCatalog catalog = RuleCatalog::rule();
    // A rate in the IbsCbs group with KeepOnInsert: the insert binds it bare, while the modify
    // wraps it in NVL(…, 0), as the checks below expect. Its three captions are read by index, and
    // only the first is checked.
    const RuleColumn added{"ALIQUOTA_TESTE",
                           ColumnKind::Rate,
                           ColumnGroup::IbsCbs,
                           NullRule::KeepOnInsert,
                           NewRuleValue::Zero,
                           {"Alíquota Teste", "Alícuota Prueba", "Test rate"}};
    catalog.columns.push_back(added);
    // The description join belongs to the same group, so it disappears with IbsCbs::Absent just
    // like the column.
    catalog.descriptions.push_back(
            {"TST.DESCRICAO DESC_TESTE",
             "  LEFT JOIN KORVA_FIS.TESTE TST ON CTE.ALIQUOTA_TESTE = TST.CODIGO",
             ColumnGroup::IbsCbs});

    // New entries go at the end of their lists: the description after DESC_CLASS_TRIB_IBS_CBS, and
    // the join after the last join, right before ORDER BY.
    const QString list = catalog.listQuery(IbsCbs::Present).join('\n');
    EXPECT_TRUE(list.contains("       CTI.DESCRICAO DESC_CLASS_TRIB_IBS_CBS,\n"
                              "       TST.DESCRICAO DESC_TESTE\n"
                              "  FROM KORVA_FIS.CTE_REGRA CTE\n"))
            << list.toStdString();
    EXPECT_TRUE(list.endsWith("  LEFT JOIN KORVA_FIS.TESTE TST ON CTE.ALIQUOTA_TESTE = TST.CODIGO\n"
                              " ORDER BY CTE.ID_CTE_REGRA\n)"))
            << list.toStdString();
    const QString insert = catalog.insertStatement(IbsCbs::Present);
    // The column comes after PERC_DIFERIMENTO_CBS in the column list, and its parameter comes last
    // among the values.
    EXPECT_TRUE(insert.contains("PERC_DIFERIMENTO_CBS, ALIQUOTA_TESTE) values ("));
    EXPECT_TRUE(insert.endsWith(":PERC_DIFERIMENTO_CBS, :ALIQUOTA_TESTE)"));
    EXPECT_TRUE(catalog.modifyStatement(IbsCbs::Present)
                        .contains(", ALIQUOTA_TESTE = NVL(:ALIQUOTA_TESTE, 0) where "));

    // The catalog's names for Present must equal RuleFile's header with the new name appended at
    // the end.
    QStringList header = RuleFile::columns(IbsCbs::Present);
    header << "ALIQUOTA_TESTE";
    EXPECT_EQ(catalog.columnNames(IbsCbs::Present), header);
    // Filtering by ColumnKind::Rate also returns the added column.
    EXPECT_TRUE(catalog.columnNames(IbsCbs::Present, ColumnKind::Rate).contains("ALIQUOTA_TESTE"));
    // Rate kind: 12.5 shows with two decimals, a decimal comma and a percent sign.
    EXPECT_EQ(HistoryValueText().text(added, QVariant(12.5)), QString("12,50%"));
    // NewRuleValue::Zero gives the integer 0 for a new rule.
    EXPECT_EQ(RuleCatalog::valueOf(added.newRule), QVariant(0));
    EXPECT_EQ(catalog.find("ALIQUOTA_TESTE")->caption[0], QString("Alíquota Teste"));

    // With Absent, the IbsCbs group, the added column included, drops out of the names and every
    // statement.
    EXPECT_EQ(catalog.columnNames(IbsCbs::Absent), RuleFile::columns(IbsCbs::Absent));
    for (const QString &statement : {catalog.listQuery(IbsCbs::Absent).join('\n'),
                                     catalog.insertStatement(IbsCbs::Absent),
                                     catalog.modifyStatement(IbsCbs::Absent)})
        EXPECT_FALSE(statement.contains("TESTE")) << statement.toStdString();
}

TEST(RuleCatalogTest, ReadsEachKindOfColumnInTheHistoryAsTheScreensShowIt)
{
    // Looked up here by column name, where the earlier test passed the RuleColumn itself.
    HistoryValueText texts;
    const struct
    {
        const char *column;
        QVariant stored;
        const char *shown;
    } cases[] = {
            {"ALIQUOTA_PIS", "1.65", "1,65%"},
            {"ATIVA", "1", "Sim"},
            {"ICMS_BASE_ZERO", "0", "Não"},
            {"FORMA_CALCULO_DIFAL", "D", "Base Dupla (Por Dentro)"},
            {"OBSERVACAO", "linha 1\r\nlinha 2", "linha 1 linha 2"},
            {"ID_CTE_REGRA", "7", "7"},
            {"DESCRICAO", QVariant(), ""},
    };
    // Every stored value is given as a string or null, so each text comes from the column named,
    // not from the value's type. For example, 1.65 becomes 1,65%, 1 and 0 become Sim and Não, a CR
    // LF pair becomes one space, an ID stays as it is, and null becomes empty text.
    for (const auto &c : cases)
        EXPECT_EQ(texts.text(QString(c.column), c.stored), QString::fromUtf8(c.shown)) << c.column;
}
