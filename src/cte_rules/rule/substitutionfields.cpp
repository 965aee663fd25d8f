/*
 * Lists the thirteen fields an observation may carry, each with its meaning and, for placeholders,
 * the sample a preview shows. The list is one static vector, built on the first call.
 */
#include "cte_rules/rule/substitutionfields.h"

namespace korva::cte_rules {

const std::vector<SubstitutionField> &substitutionFields()
{
    // The first six entries are single-bracket placeholders with samples. The next five are
    // double-bracket marks with an empty sample, which isMark tells apart by their leading "<<".
    // The last two are placeholders again.
    static const std::vector<SubstitutionField> fields = {
            {"<sub_razao_social>", "Subcontratado", "Transportadora Exemplo Ltda"},
            {"<sub_cnpj>", "CNPJ", "11.222.333/0001-81"},
            {"<sub_inscricao_estadual>", "Insc. Estadual", "110.042.490.114"},
            {"<sub_marca_veiculo>", "Marca Veículo", "Volvo"},
            {"<sub_placa>", "Placa Veículo", "ABC1D23"},
            {"<sub_placa_uf>", "UF Placa Veículo", "PR"},
            {"<<sub_mensagem_pessoa_fisica>>",
             "Mensagem somente para Subcontratado Pessoa Física",
             ""},
            {"<<sub_mensagem_pessoa_juridica>>",
             "Mensagem somente para Subcontratado Pessoa Jurídica",
             ""},
            {"<<frota_mensagem>>", "Mensagem somente para Frota - Quando Não tem Subcontratado", ""},
            {"<<sub_mensagem>>", "Mensagem Genérica para todos Subcontratado", ""},
            {"<<subcontratante_mensagem>>", "Mensagem para os casos de Subcontratante", ""},
            {"<subcontratante_cnpj>", "CNPJ da Empresa que Subcontratante", "11.444.777/0001-61"},
            {"<subcontratante_razao_social>",
             "Razão Social do Subcontratante",
             "Logística Contratante S.A."},
    };
    return fields;
}

} // namespace korva::cte_rules
