/*
 * Holds the one description of the CT-e rule table that the statements are generated from.
 * makeRule lists the columns and the list's description joins; rule() keeps that catalog for the
 * whole run, and the builders walk it in order, dropping the IBS/CBS group when the host schema
 * lacks it. Each column's NullRule decides both the SQL written for a null parameter
 * (valueExpression) and the value a modify writes (writtenOnModify), so the two must agree.
 * Because columnNames and insertStatement walk the same vector with the same filter, an insert's
 * column list and values list line up.
 */
#include "cte_rules/rule/rulecatalog.h"

namespace korva::cte_rules {

namespace {

using K = ColumnKind;
using G = ColumnGroup;
using N = NullRule;
using V = NewRuleValue;

// Insert and modify differ on the entry rates within the state and the
// issuing rates (IBS/CBS too), which insert keeps null.
RuleCatalog makeRule()
{
    RuleCatalog rule;
    // The order here is the order of the insert's column list and of writtenColumns and
    // rateColumns. The IBS/CBS columns come last, as positions 34 to 41, so a schema without them
    // keeps columns 1 to 33 in the same places.
    rule.columns = {
            {"ID_CTE_REGRA", K::Key, G::Header, N::Keep, V::Empty, {}},
            {"DESCRICAO", K::Text, G::Header, N::Keep, V::Empty, {}},
            {"OBSERVACAO",
             K::Text,
             G::Header,
             N::Keep,
             V::Empty,
             {"Observação", "Observación", "Observation"}},
            {"SITUACAO_TRIBUTARIA_ICMS",
             K::Code,
             G::Issuing,
             N::Keep,
             V::Empty,
             {"CST ICMS Saída", "CST ICMS Salida", "Issuing ICMS CST"}},
            {"REGIME_SIMPLES_ICMS", K::Flag, G::Issuing, N::Keep, V::Zero, {}},
            {"CFOP", K::Code, G::Header, N::Keep, V::Empty, {"CFOP", "CFOP", "CFOP"}},
            {"SITUACAO_TRIBUTARIA_PIS_COFINS",
             K::Code,
             G::Issuing,
             N::Keep,
             V::Empty,
             {"CST PIS/COFINS Saída", "CST PIS/COFINS Salida", "Issuing PIS/COFINS CST"}},
            {"ALIQUOTA_PIS",
             K::Rate,
             G::Issuing,
             N::KeepOnInsert,
             V::Zero,
             {"Alíquota PIS Saída", "Alícuota PIS Salida", "Issuing PIS rate"}},
            {"ALIQUOTA_COFINS",
             K::Rate,
             G::Issuing,
             N::KeepOnInsert,
             V::Zero,
             {"Alíquota COFINS Saída", "Alícuota COFINS Salida", "Issuing COFINS rate"}},
            {"ENT_SIT_TRIBUTARIA_PIS_COFINS",
             K::Code,
             G::EntryWithinState,
             N::Keep,
             V::Empty,
             {"CST PIS/COFINS Dentro do Estado",
              "CST PIS/COFINS Dentro del Estado",
              "In-state PIS/COFINS CST"}},
            {"ENT_SIT_TRIBUTARIA_ICMS",
             K::Code,
             G::EntryWithinState,
             N::Keep,
             V::Empty,
             {"CST ICMS Dentro do Estado", "CST ICMS Dentro del Estado", "In-state ICMS CST"}},
            {"ENT_SIT_TRIBUTARIA_IPI",
             K::Code,
             G::EntryWithinState,
             N::Keep,
             V::Empty,
             {"CST IPI Dentro do Estado", "CST IPI Dentro del Estado", "In-state IPI CST"}},
            {"ENTRADA_ALIQUOTA_ICMS", K::Rate, G::EntryWithinState, N::KeepOnInsert, V::Zero, {}},
            {"ENTRADA_REDUCAO_ICMS", K::Rate, G::EntryWithinState, N::KeepOnInsert, V::Zero, {}},
            {"ENTRADA_ALIQUOTA_PIS", K::Rate, G::EntryWithinState, N::KeepOnInsert, V::Zero, {}},
            {"ENTRADA_ALIQUOTA_COFINS", K::Rate, G::EntryWithinState, N::KeepOnInsert, V::Zero, {}},
            {"ENTRADA_ALIQUOTA_IPI", K::Rate, G::EntryWithinState, N::KeepOnInsert, V::Zero, {}},
            {"ENT_SIT_TRIB_ICMS_FORA",
             K::Code,
             G::EntryOutsideState,
             N::Keep,
             V::Empty,
             {"CST ICMS Fora do Estado", "CST ICMS Fuera del Estado", "Out-of-state ICMS CST"}},
            {"ENT_SIT_TRIB_PIS_COFINS_FORA",
             K::Code,
             G::EntryOutsideState,
             N::Keep,
             V::Empty,
             {"CST PIS/COFINS Fora do Estado",
              "CST PIS/COFINS Fuera del Estado",
              "Out-of-state PIS/COFINS CST"}},
            {"ENT_SIT_TRIB_IPI_FORA",
             K::Code,
             G::EntryOutsideState,
             N::Keep,
             V::Empty,
             {"CST IPI Fora do Estado", "CST IPI Fuera del Estado", "Out-of-state IPI CST"}},
            {"ENT_ALIQ_PIS_FORA", K::Rate, G::EntryOutsideState, N::Zero, V::Empty, {}},
            {"ENT_ALIQ_COFINS_FORA", K::Rate, G::EntryOutsideState, N::Zero, V::Empty, {}},
            {"ENT_ALIQ_IPI_FORA", K::Rate, G::EntryOutsideState, N::Zero, V::Empty, {}},
            {"ENT_ALIQ_ICMS_FORA", K::Rate, G::EntryOutsideState, N::Zero, V::Empty, {}},
            {"ENT_REDUCAO_FORA", K::Rate, G::EntryOutsideState, N::Zero, V::Empty, {}},
            {"DEDUZIR_VALOR_ICMS_RECEBER", K::Flag, G::Issuing, N::Zero, V::Zero, {}},
            {"CODIGO_INSTRUCAO_COBRANCA",
             K::Code,
             G::Issuing,
             N::Keep,
             V::Empty,
             {"Inst. de Cobrança", "Inst. de Cobranza", "Collection instruction"}},
            {"ALIQUOTA_INTERNA_DEST_DIFAL",
             K::Rate,
             G::Difal,
             N::Keep,
             V::Zero,
             {"Alíquota Interna Destino", "Alícuota Interna Destino", "Destination internal rate"}},
            {"ALIQ_INT_REDUCAO_DEST_DIFAL", K::Rate, G::Difal, N::Keep, V::Zero, {}},
            {"ALIQUOTA_FUNDO_POBREZA_DIFAL",
             K::Rate,
             G::Difal,
             N::Keep,
             V::Zero,
             {"Alíquota Fundo Pobreza", "Alícuota Fondo Pobreza", "Poverty fund rate"}},
            {"ATIVA", K::Flag, G::Header, N::Keep, V::One, {}},
            {"FORMA_CALCULO_DIFAL", K::Letter, G::Difal, N::U, V::U, {}},
            {"ICMS_BASE_ZERO", K::Flag, G::Issuing, N::Zero, V::Zero, {}},
            {"SITUACAO_TRIBUTARIA_IBS_CBS",
             K::Code,
             G::IbsCbs,
             N::Keep,
             V::Empty,
             {"CST IBS/CBS", "CST IBS/CBS", "IBS/CBS CST"}},
            {"CLASSIFICACAO_TRIB_IBS_CBS",
             K::Code,
             G::IbsCbs,
             N::Keep,
             V::Empty,
             {"Classificação IBS/CBS", "Clasificación IBS/CBS", "IBS/CBS classification"}},
            {"ALIQUOTA_IBS_UF", K::Rate, G::IbsCbs, N::KeepOnInsert, V::Zero, {}},
            {"ALIQUOTA_IBS_MUN", K::Rate, G::IbsCbs, N::KeepOnInsert, V::Zero, {}},
            {"ALIQUOTA_CBS", K::Rate, G::IbsCbs, N::KeepOnInsert, V::Zero, {}},
            {"PERC_DIFERIMENTO_IBS_UF", K::Rate, G::IbsCbs, N::KeepOnInsert, V::Zero, {}},
            {"PERC_DIFERIMENTO_IBS_MUN", K::Rate, G::IbsCbs, N::KeepOnInsert, V::Zero, {}},
            {"PERC_DIFERIMENTO_CBS", K::Rate, G::IbsCbs, N::KeepOnInsert, V::Zero, {}},
    };
    // Each entry adds a column to the inner select and, if it has one, a join. The issuing ICMS
    // CST, CFOP and issuing PIS/COFINS use inner JOINs, so a rule whose code is null or missing
    // from its table drops out of the list; the entry, instruction and IBS/CBS codes use LEFT JOIN
    // and may show null.
    rule.descriptions = {
            {"SIT.DESCRICAO DESC_SIT_TRIB_ICMS",
             "  JOIN KORVA_FIS.SITUACAO_TRIBUTARIA SIT ON CTE.SITUACAO_TRIBUTARIA_ICMS = "
             "SIT.CODIGO_SITUACAO_TRIBUTARIA",
             G::Issuing},
            {"DECODE(CTE.REGIME_SIMPLES_ICMS, 0, 'Não', 1, 'Sim', NULL) "
             "DESC_REGIME_SIMPLES_ICMS",
             nullptr,
             G::Issuing},
            {"NOP.NOME DESC_CFOP",
             "  JOIN KORVA_MAT.NATUREZA_OPERACAO NOP ON CTE.CFOP = "
             "NOP.CODIGO_NATUREZA_OPERACAO",
             G::Header},
            {"STP.DESCRICAO DESC_SIT_TRIB_PIS",
             "  JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS STP ON "
             "CTE.SITUACAO_TRIBUTARIA_PIS_COFINS = STP.CODIGO_SITUACAO_PIS_COFINS",
             G::Issuing},
            {"SIC.DESCRICAO DESC_SIT_TRIB_ICMS_ENT",
             "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA SIC ON CTE.ENT_SIT_TRIBUTARIA_ICMS "
             "= "
             "SIC.CODIGO_SITUACAO_TRIBUTARIA",
             G::EntryWithinState},
            {"SIP.DESCRICAO DESC_SIT_TRIB_IPI_ENT",
             "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_IPI SIP ON "
             "CTE.ENT_SIT_TRIBUTARIA_IPI = "
             "SIP.CODIGO_SITUACAO_IPI",
             G::EntryWithinState},
            {"SPC.DESCRICAO DESC_SIT_TRIB_PISCOF_ENT",
             "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SPC ON "
             "CTE.ENT_SIT_TRIBUTARIA_PIS_COFINS = SPC.CODIGO_SITUACAO_PIS_COFINS",
             G::EntryWithinState},
            {"STF.DESCRICAO DESC_SIT_ICMS_FORA",
             "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA STF ON CTE.ENT_SIT_TRIB_ICMS_FORA "
             "= "
             "STF.CODIGO_SITUACAO_TRIBUTARIA",
             G::EntryOutsideState},
            {"SIPF.DESCRICAO DESC_SIT_TRIB_IPI_FORA",
             "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_IPI SIPF ON "
             "CTE.ENT_SIT_TRIB_IPI_FORA = "
             "SIPF.CODIGO_SITUACAO_IPI",
             G::EntryOutsideState},
            {"SPCF.DESCRICAO DESC_SIT_TRIB_PISCOFINS_FORA",
             "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SPCF ON "
             "CTE.ENT_SIT_TRIB_PIS_COFINS_FORA = SPCF.CODIGO_SITUACAO_PIS_COFINS",
             G::EntryOutsideState},
            {"IC.DESCRICAO DESC_INSTRUCAO_COBRANCA",
             "  LEFT JOIN KORVA_FIN.INSTRUCAO_COBRANCA IC ON CTE.CODIGO_INSTRUCAO_COBRANCA "
             "= "
             "IC.CODIGO_INSTRUCAO_COBRANCA",
             G::Issuing},
            {"SIB.DESCRICAO DESC_SIT_TRIB_IBS_CBS",
             "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_IBS_CBS SIB ON "
             "CTE.SITUACAO_TRIBUTARIA_IBS_CBS = SIB.CODIGO_SITUACAO_IBS_CBS",
             G::IbsCbs},
            {"CTI.DESCRICAO DESC_CLASS_TRIB_IBS_CBS",
             "  LEFT JOIN KORVA_FIS.CLASSIFICACAO_TRIB_IBS_CBS CTI ON "
             "CTE.CLASSIFICACAO_TRIB_IBS_CBS = CTI.CODIGO_CLASSIFICACAO",
             G::IbsCbs},
    };
    return rule;
}

// Builds the bound parameter for a column and wraps it in NVL where the null rule asks. For
// example, ALIQUOTA_PIS gives :ALIQUOTA_PIS on insert and NVL(:ALIQUOTA_PIS, 0) on modify, and
// FORMA_CALCULO_DIFAL gives NVL(:FORMA_CALCULO_DIFAL, 'U') in both.
QString valueExpression(const RuleColumn &column, bool insert)
{
    const QString param = QStringLiteral(":") + QLatin1String(column.name);
    switch (column.nullRule) {
    case NullRule::Keep:
        return param;
    case NullRule::KeepOnInsert:
        return insert ? param : QStringLiteral("NVL(%1, 0)").arg(param);
    case NullRule::Zero:
        return QStringLiteral("NVL(%1, 0)").arg(param);
    case NullRule::U:
        return QStringLiteral("NVL(%1, 'U')").arg(param);
    }
    // Reached only for a value outside the enumeration, and then gives the bare parameter.
    return param;
}

} // namespace

const RuleCatalog &RuleCatalog::rule()
{
    // makeRule runs on the first call only, and the reference stays valid until the program exits.
    static const RuleCatalog catalog = makeRule();
    return catalog;
}

// Gives on the client side what valueExpression(column, false) makes the database store: a
// non-null value passes through, and a null becomes what NVL would write. For example, a null
// ENT_ALIQ_PIS_FORA gives 0, and a null FORMA_CALCULO_DIFAL gives 'U'.
QVariant RuleCatalog::writtenOnModify(const RuleColumn &column, const QVariant &value)
{
    if (!value.isNull())
        return value;
    switch (column.nullRule) {
    case NullRule::Keep:
        return value;
    case NullRule::KeepOnInsert:
    case NullRule::Zero:
        return 0;
    case NullRule::U:
        return QStringLiteral("U");
    }
    return value;
}

bool RuleCatalog::hasGroup(ColumnGroup group, IbsCbs ibsCbs)
{
    // Only the IBS/CBS group depends on the schema; every other group is present for either value
    // of ibsCbs.
    return group != ColumnGroup::IbsCbs || ibsCbs == IbsCbs::Present;
}

// Empty gives a null QVariant, so a new rule leaves those columns unset.
QVariant RuleCatalog::valueOf(NewRuleValue value)
{
    switch (value) {
    case NewRuleValue::Empty:
        break;
    case NewRuleValue::Zero:
        return 0;
    case NewRuleValue::One:
        return 1;
    case NewRuleValue::U:
        return QStringLiteral("U");
    }
    return {};
}

// A linear search by exact, case-sensitive name. It returns a pointer into columns, or nullptr
// when no column matches, and the pointer lives as long as the catalog.
const RuleColumn *RuleCatalog::find(const QString &name) const
{
    for (const RuleColumn &column : columns)
        if (name == QLatin1String(column.name))
            return &column;
    return nullptr;
}

QStringList RuleCatalog::columnNames(IbsCbs ibsCbs) const
{
    QStringList names;
    for (const RuleColumn &column : columns)
        if (hasGroup(column.group, ibsCbs))
            names << QLatin1String(column.name);
    return names;
}

// Keeps the order of the one-argument overload but takes only one kind; e.g. Rate with IBS/CBS
// present gives the base rates first and the six IBS/CBS rates after them.
QStringList RuleCatalog::columnNames(IbsCbs ibsCbs, ColumnKind kind) const
{
    QStringList names;
    for (const RuleColumn &column : columns)
        if (column.kind == kind && hasGroup(column.group, ibsCbs))
            names << QLatin1String(column.name);
    return names;
}

// Builds the statement as lines: an outer SELECT * around an inner select of CTE.* and the
// description columns, with the joins after FROM and the ordering inside. Every description line
// but the last ends in a comma; e.g. without IBS/CBS the 11 remaining descriptions give 11 lines,
// the first ten with a comma.
QStringList RuleCatalog::listQuery(IbsCbs ibsCbs) const
{
    QStringList shown;
    QStringList joins;
    for (const ListDescription &description : descriptions) {
        if (!hasGroup(description.group, ibsCbs))
            continue;
        shown << QStringLiteral("       ") + QString::fromUtf8(description.column);
        // The regime flag's DECODE has no join and adds no line after FROM.
        if (description.join)
            joins << QLatin1String(description.join);
    }
    QStringList lines = {"SELECT /*PRG# 9105*/ * FROM (", "SELECT CTE.*,"};
    for (qsizetype i = 0; i < shown.size(); ++i)
        lines << shown[i] + (i + 1 < shown.size() ? QStringLiteral(",") : QString());
    lines << "  FROM KORVA_FIS.CTE_REGRA CTE" << joins << " ORDER BY CTE.ID_CTE_REGRA"
          << ")";
    return lines;
}

// With an empty keyValue every column takes its parameter under the insert null rules. Otherwise
// the Key column takes keyValue as raw SQL text in place of :ID_CTE_REGRA.
QString RuleCatalog::insertStatement(IbsCbs ibsCbs, const QString &keyValue) const
{
    QStringList values;
    for (const RuleColumn &column : columns)
        if (hasGroup(column.group, ibsCbs))
            values << (keyValue.isEmpty() || column.kind != ColumnKind::Key
                               ? valueExpression(column, true)
                               : keyValue);
    return QStringLiteral("insert /*PRG# 9105*/ into KORVA_FIS.CTE_REGRA C (%1) values (%2)")
            .arg(columnNames(ibsCbs).join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

// Every column the schema has is assigned from its parameter under the modify null rules, the key
// included. The row is found by :OLD_ID_CTE_REGRA, so a different :ID_CTE_REGRA changes the row's
// key.
QString RuleCatalog::modifyStatement(IbsCbs ibsCbs) const
{
    QStringList assignments;
    for (const RuleColumn &column : columns)
        if (hasGroup(column.group, ibsCbs))
            assignments << QStringLiteral("%1 = %2").arg(QLatin1String(column.name),
                                                         valueExpression(column, false));
    return QStringLiteral("update /*PRG# 9105*/ KORVA_FIS.CTE_REGRA set %1 "
                          "where ID_CTE_REGRA = :OLD_ID_CTE_REGRA")
            .arg(assignments.join(QStringLiteral(", ")));
}

} // namespace korva::cte_rules
