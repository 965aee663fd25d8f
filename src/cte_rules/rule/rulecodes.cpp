/*
 * Lists, for each code column of the rule screen, the table the code must exist in, its key and
 * description columns, the filter of the lookup and the message shown when the code is not there.
 * The table, key, filter and message strings are file-level constants shared by the entries, so
 * several columns point at one table with different filters.
 */
#include "cte_rules/rule/rulecodes.h"

namespace korva::cte_rules {

namespace {

const QString kSitTributaria = QStringLiteral("KORVA_FIS.SITUACAO_TRIBUTARIA");
const QString kSitPisCofins = QStringLiteral("KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS");
const QString kSitIpi = QStringLiteral("KORVA_FIS.SITUACAO_TRIBUTARIA_IPI");

const QString kKeySitTributaria = QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA");
const QString kKeyPisCofins = QStringLiteral("CODIGO_SITUACAO_PIS_COFINS");
const QString kKeyIpi = QStringLiteral("CODIGO_SITUACAO_IPI");
const QString kDescricao = QStringLiteral("DESCRICAO");

const QString kSituacaoInvalida = QStringLiteral("Situação Tributária inválida ou não cadastrada.");
const QString kIpiInvalida = QStringLiteral("Situação Tributária IPI inválida ou não cadastrada.");
const QString kPisCofinsInvalida = QStringLiteral(
        "Situação Tributária Pis/Cofins inválida ou não cadastrada.");

// These filters limit a code table to issuing ('S') or entry ('E') rows; the ICMS entries carry an
// empty filter instead.
const QString kSaida = QStringLiteral("OPERACAO = 'S'");
const QString kEntrada = QStringLiteral("OPERACAO = 'E'");

} // namespace

const std::vector<RuleCode> &ruleCodes()
{
    // Built on the first call and kept for the run. A caller walking the vector meets the codes in
    // the screen's order. The ICMS codes share the general message, while the IPI and PIS/COFINS
    // entry codes name their tax; CODIGO_INSTRUCAO_COBRANCA has its own table, filter and message.
    static const std::vector<RuleCode> codes = {
            {"SITUACAO_TRIBUTARIA_ICMS",
             kSitTributaria,
             kKeySitTributaria,
             kDescricao,
             {},
             kSituacaoInvalida},
            {"CFOP",
             QStringLiteral("KORVA_MAT.NATUREZA_OPERACAO"),
             "CODIGO_NATUREZA_OPERACAO",
             "NOME",
             kSaida,
             QStringLiteral("Natureza de Operação inválida ou não cadastrada.")},
            {"SITUACAO_TRIBUTARIA_PIS_COFINS",
             kSitPisCofins,
             kKeyPisCofins,
             kDescricao,
             kSaida,
             kSituacaoInvalida},
            {"ENT_SIT_TRIBUTARIA_ICMS",
             kSitTributaria,
             kKeySitTributaria,
             kDescricao,
             {},
             kSituacaoInvalida},
            {"ENT_SIT_TRIBUTARIA_IPI", kSitIpi, kKeyIpi, kDescricao, kEntrada, kIpiInvalida},
            {"ENT_SIT_TRIBUTARIA_PIS_COFINS",
             kSitPisCofins,
             kKeyPisCofins,
             kDescricao,
             kEntrada,
             kPisCofinsInvalida},
            {"ENT_SIT_TRIB_ICMS_FORA",
             kSitTributaria,
             kKeySitTributaria,
             kDescricao,
             {},
             kSituacaoInvalida},
            {"ENT_SIT_TRIB_IPI_FORA", kSitIpi, kKeyIpi, kDescricao, kEntrada, kIpiInvalida},
            {"ENT_SIT_TRIB_PIS_COFINS_FORA",
             kSitPisCofins,
             kKeyPisCofins,
             kDescricao,
             kEntrada,
             kPisCofinsInvalida},
            {"CODIGO_INSTRUCAO_COBRANCA",
             QStringLiteral("KORVA_FIN.INSTRUCAO_COBRANCA"),
             "CODIGO_INSTRUCAO_COBRANCA",
             kDescricao,
             QStringLiteral("CAMPO_MODIFICACAO = 'A'"),
             QStringLiteral("Instrução de Cobrança inválida ou não cadastrada.")},
    };
    return codes;
}

} // namespace korva::cte_rules
