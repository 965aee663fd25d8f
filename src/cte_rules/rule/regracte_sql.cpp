#include "cte_rules/rule/regracte_sql.h"

#include <vector>

namespace korva::cte_rules {

namespace {

// Insert and modify store some nulls as 0 (or 'U'); the two statements differ
// on the in-state entry and issuing PIS/COFINS rates, which insert keeps null.
enum class NullRule { Keep, KeepOnInsert, Zero, U };

struct Column
{
    const char *name;
    NullRule rule;
};

const Column kColumns[] = {
        {"ID_CTE_REGRA", NullRule::Keep},
        {"DESCRICAO", NullRule::Keep},
        {"OBSERVACAO", NullRule::Keep},
        {"SITUACAO_TRIBUTARIA_ICMS", NullRule::Keep},
        {"REGIME_SIMPLES_ICMS", NullRule::Keep},
        {"CFOP", NullRule::Keep},
        {"SITUACAO_TRIBUTARIA_PIS_COFINS", NullRule::Keep},
        {"ALIQUOTA_PIS", NullRule::KeepOnInsert},
        {"ALIQUOTA_COFINS", NullRule::KeepOnInsert},
        {"ENT_SIT_TRIBUTARIA_PIS_COFINS", NullRule::Keep},
        {"ENT_SIT_TRIBUTARIA_ICMS", NullRule::Keep},
        {"ENT_SIT_TRIBUTARIA_IPI", NullRule::Keep},
        {"ENTRADA_ALIQUOTA_ICMS", NullRule::KeepOnInsert},
        {"ENTRADA_REDUCAO_ICMS", NullRule::KeepOnInsert},
        {"ENTRADA_ALIQUOTA_PIS", NullRule::KeepOnInsert},
        {"ENTRADA_ALIQUOTA_COFINS", NullRule::KeepOnInsert},
        {"ENTRADA_ALIQUOTA_IPI", NullRule::KeepOnInsert},
        {"ENT_SIT_TRIB_ICMS_FORA", NullRule::Keep},
        {"ENT_SIT_TRIB_PIS_COFINS_FORA", NullRule::Keep},
        {"ENT_SIT_TRIB_IPI_FORA", NullRule::Keep},
        {"ENT_ALIQ_PIS_FORA", NullRule::Zero},
        {"ENT_ALIQ_COFINS_FORA", NullRule::Zero},
        {"ENT_ALIQ_IPI_FORA", NullRule::Zero},
        {"ENT_ALIQ_ICMS_FORA", NullRule::Zero},
        {"ENT_REDUCAO_FORA", NullRule::Zero},
        {"DEDUZIR_VALOR_ICMS_RECEBER", NullRule::Zero},
        {"CODIGO_INSTRUCAO_COBRANCA", NullRule::Keep},
        {"ALIQUOTA_INTERNA_DEST_DIFAL", NullRule::Keep},
        {"ALIQ_INT_REDUCAO_DEST_DIFAL", NullRule::Keep},
        {"ALIQUOTA_FUNDO_POBREZA_DIFAL", NullRule::Keep},
        {"ATIVA", NullRule::Keep},
        {"FORMA_CALCULO_DIFAL", NullRule::U},
        {"ICMS_BASE_ZERO", NullRule::Zero},
};

// The consumption-tax reform's columns come last; their rates are issuing
// rates and follow the rule of the issuing PIS/COFINS rates.
const Column kIbsCbsColumns[] = {
        {"SITUACAO_TRIBUTARIA_IBS_CBS", NullRule::Keep},
        {"CLASSIFICACAO_TRIB_IBS_CBS", NullRule::Keep},
        {"ALIQUOTA_IBS_UF", NullRule::KeepOnInsert},
        {"ALIQUOTA_IBS_MUN", NullRule::KeepOnInsert},
        {"ALIQUOTA_CBS", NullRule::KeepOnInsert},
        {"PERC_DIFERIMENTO_IBS_UF", NullRule::KeepOnInsert},
        {"PERC_DIFERIMENTO_IBS_MUN", NullRule::KeepOnInsert},
        {"PERC_DIFERIMENTO_CBS", NullRule::KeepOnInsert},
};

std::vector<Column> columnsOf(IbsCbs ibsCbs)
{
    std::vector<Column> columns(std::begin(kColumns), std::end(kColumns));
    if (ibsCbs == IbsCbs::Present)
        columns.insert(columns.end(), std::begin(kIbsCbsColumns), std::end(kIbsCbsColumns));
    return columns;
}

QStringList namesOf(IbsCbs ibsCbs)
{
    QStringList names;
    for (const Column &column : columnsOf(ibsCbs))
        names << QLatin1String(column.name);
    return names;
}

QString valueExpression(const Column &column, bool insert)
{
    const QString param = QStringLiteral(":") + QLatin1String(column.name);
    switch (column.rule) {
    case NullRule::Keep:
        return param;
    case NullRule::KeepOnInsert:
        return insert ? param : QStringLiteral("NVL(%1, 0)").arg(param);
    case NullRule::Zero:
        return QStringLiteral("NVL(%1, 0)").arg(param);
    case NullRule::U:
        return QStringLiteral("NVL(%1, 'U')").arg(param);
    }
    return param;
}

} // namespace

const QStringList &RegraCTeSql::writtenColumns(IbsCbs ibsCbs)
{
    static const QStringList without = namesOf(IbsCbs::Absent);
    static const QStringList with = namesOf(IbsCbs::Present);
    return ibsCbs == IbsCbs::Present ? with : without;
}

const QStringList &RegraCTeSql::rateColumns(IbsCbs ibsCbs)
{
    static const QStringList without = {"ALIQUOTA_PIS",
                                        "ALIQUOTA_COFINS",
                                        "ENTRADA_ALIQUOTA_ICMS",
                                        "ENTRADA_REDUCAO_ICMS",
                                        "ENTRADA_ALIQUOTA_IPI",
                                        "ENTRADA_ALIQUOTA_PIS",
                                        "ENTRADA_ALIQUOTA_COFINS",
                                        "ENT_ALIQ_PIS_FORA",
                                        "ENT_ALIQ_COFINS_FORA",
                                        "ENT_ALIQ_IPI_FORA",
                                        "ENT_ALIQ_ICMS_FORA",
                                        "ENT_REDUCAO_FORA",
                                        "ALIQUOTA_INTERNA_DEST_DIFAL",
                                        "ALIQ_INT_REDUCAO_DEST_DIFAL",
                                        "ALIQUOTA_FUNDO_POBREZA_DIFAL"};
    static const QStringList with = without
                                    + QStringList{"ALIQUOTA_IBS_UF",
                                                  "ALIQUOTA_IBS_MUN",
                                                  "ALIQUOTA_CBS",
                                                  "PERC_DIFERIMENTO_IBS_UF",
                                                  "PERC_DIFERIMENTO_IBS_MUN",
                                                  "PERC_DIFERIMENTO_CBS"};
    return ibsCbs == IbsCbs::Present ? with : without;
}

QStringList RegraCTeSql::listQuery(IbsCbs ibsCbs)
{
    QStringList descriptions = {
            "SIT.DESCRICAO DESC_SIT_TRIB_ICMS",
            "DECODE(CTE.REGIME_SIMPLES_ICMS, 0, 'Não', 1, 'Sim', NULL) DESC_REGIME_SIMPLES_ICMS",
            "NOP.NOME DESC_CFOP",
            "STP.DESCRICAO DESC_SIT_TRIB_PIS",
            "SIC.DESCRICAO DESC_SIT_TRIB_ICMS_ENT",
            "SIP.DESCRICAO DESC_SIT_TRIB_IPI_ENT",
            "SPC.DESCRICAO DESC_SIT_TRIB_PISCOF_ENT",
            "STF.DESCRICAO DESC_SIT_ICMS_FORA",
            "SIPF.DESCRICAO DESC_SIT_TRIB_IPI_FORA",
            "SPCF.DESCRICAO DESC_SIT_TRIB_PISCOFINS_FORA",
            "IC.DESCRICAO DESC_INSTRUCAO_COBRANCA",
    };
    QStringList joins = {
            "  JOIN KORVA_FIS.SITUACAO_TRIBUTARIA SIT ON CTE.SITUACAO_TRIBUTARIA_ICMS = "
            "SIT.CODIGO_SITUACAO_TRIBUTARIA",
            "  JOIN KORVA_MAT.NATUREZA_OPERACAO NOP ON CTE.CFOP = NOP.CODIGO_NATUREZA_OPERACAO",
            "  JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS STP ON "
            "CTE.SITUACAO_TRIBUTARIA_PIS_COFINS = STP.CODIGO_SITUACAO_PIS_COFINS",
            "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA SIC ON CTE.ENT_SIT_TRIBUTARIA_ICMS = "
            "SIC.CODIGO_SITUACAO_TRIBUTARIA",
            "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_IPI SIP ON CTE.ENT_SIT_TRIBUTARIA_IPI = "
            "SIP.CODIGO_SITUACAO_IPI",
            "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SPC ON "
            "CTE.ENT_SIT_TRIBUTARIA_PIS_COFINS = SPC.CODIGO_SITUACAO_PIS_COFINS",
            "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA STF ON CTE.ENT_SIT_TRIB_ICMS_FORA = "
            "STF.CODIGO_SITUACAO_TRIBUTARIA",
            "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_IPI SIPF ON CTE.ENT_SIT_TRIB_IPI_FORA = "
            "SIPF.CODIGO_SITUACAO_IPI",
            "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SPCF ON "
            "CTE.ENT_SIT_TRIB_PIS_COFINS_FORA = SPCF.CODIGO_SITUACAO_PIS_COFINS",
            "  LEFT JOIN KORVA_FIN.INSTRUCAO_COBRANCA IC ON CTE.CODIGO_INSTRUCAO_COBRANCA = "
            "IC.CODIGO_INSTRUCAO_COBRANCA",
    };
    if (ibsCbs == IbsCbs::Present) {
        descriptions << "SIB.DESCRICAO DESC_SIT_TRIB_IBS_CBS"
                     << "CTI.DESCRICAO DESC_CLASS_TRIB_IBS_CBS";
        joins << "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_IBS_CBS SIB ON "
                 "CTE.SITUACAO_TRIBUTARIA_IBS_CBS = SIB.CODIGO_SITUACAO_IBS_CBS"
              << "  LEFT JOIN KORVA_FIS.CLASSIFICACAO_TRIB_IBS_CBS CTI ON "
                 "CTE.CLASSIFICACAO_TRIB_IBS_CBS = CTI.CODIGO_CLASSIFICACAO";
    }
    QStringList lines = {"SELECT /*PRG# 9105*/ * FROM (", "SELECT CTE.*,"};
    for (qsizetype i = 0; i < descriptions.size(); ++i)
        lines << QStringLiteral("       ") + descriptions[i]
                         + (i + 1 < descriptions.size() ? QStringLiteral(",") : QString());
    lines << "  FROM KORVA_FIS.CTE_REGRA CTE" << joins << " ORDER BY CTE.ID_CTE_REGRA"
          << ")";
    return lines;
}

namespace {

// The key as the caller gives it, or `keyValue` in its place.
QString insertWith(IbsCbs ibsCbs, const QString &keyValue)
{
    QStringList values;
    for (const Column &column : columnsOf(ibsCbs))
        values << (keyValue.isEmpty() || qstrcmp(column.name, "ID_CTE_REGRA") != 0
                           ? valueExpression(column, true)
                           : keyValue);
    return QStringLiteral("insert /*PRG# 9105*/ into KORVA_FIS.CTE_REGRA C (%1) values (%2)")
            .arg(RegraCTeSql::writtenColumns(ibsCbs).join(", "), values.join(", "));
}

} // namespace

QString RegraCTeSql::insertStatement(IbsCbs ibsCbs)
{
    return insertWith(ibsCbs, {});
}

QString RegraCTeSql::insertWithNewKeyStatement(IbsCbs ibsCbs)
{
    return insertWith(ibsCbs, sequenceName() + QStringLiteral(".NEXTVAL"));
}

QString RegraCTeSql::modifyStatement(IbsCbs ibsCbs)
{
    QStringList assignments;
    for (const Column &column : columnsOf(ibsCbs))
        assignments << QStringLiteral("%1 = %2").arg(QLatin1String(column.name),
                                                     valueExpression(column, false));
    return QStringLiteral("update /*PRG# 9105*/ KORVA_FIS.CTE_REGRA set %1 "
                          "where ID_CTE_REGRA = :OLD_ID_CTE_REGRA")
            .arg(assignments.join(", "));
}

QString RegraCTeSql::deleteStatement()
{
    return QStringLiteral(
            "delete /*PRG# 9105*/ from KORVA_FIS.CTE_REGRA where ID_CTE_REGRA = :OLD_ID_CTE_REGRA");
}

} // namespace korva::cte_rules
