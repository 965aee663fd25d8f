/*
 * Builds the health-check query as a list of SQL lines. Each Check pairs a condition on
 * CTE_REGRA's own columns with the severity, column and message expression of its finding.
 * checks() gathers fixed ICMS, CFOP and DIFAL checks, then code, PIS/COFINS, IBS/CBS (only when
 * present) and observation checks. statement() first narrows the rules to a REGRA subquery by
 * ORing every condition, then UNIONs one SELECT per check, numbered by position, plus the
 * equal-rules query numbered last. Marker comment lines at the end give the list a place to insert
 * its filter and sort.
 */
#include "cte_rules/healthchecksql.h"

#include "cte_rules/healthchecktexts.h"
#include "cte_rules/ibscbschecks.h"
#include "cte_rules/ibscbstexts.h"
#include "cte_rules/rulecodes.h"
#include "cte_rules/substitutionfields.h"
#include "framework/lookup/sqlliteral.h"

#include <QRegularExpression>

#include <vector>

namespace korva::cte_rules {

namespace {

using framework::SqlLiteral;
using Text = HealthCheckText;

// One check: a rule satisfying condition yields one row with this severity, column and message.
struct Check
{
    Text severity;
    QString column;    // empty: the rule as a whole
    QString condition; // on the rule's own columns
    QString message;   // an expression
};

// A translated text as an expression: each "%n" of it becomes the n-th value.
QString message(Text id, const QStringList &values = {})
{
    // Only one digit is read, so "%10" is taken as %1 followed by a literal '0'.
    static const QRegularExpression placeholder(QStringLiteral("%(\\d)"));
    const QString text = healthCheckText(id);
    QStringList parts;
    qsizetype from = 0;
    // For a text such as "Code %1 unknown" with values {"CFOP"}, this yields 'Code ' || CFOP || '
    // unknown', so the rule's own value appears in the message.
    for (const QRegularExpressionMatch &match : placeholder.globalMatch(text)) {
        if (match.capturedStart() > from)
            parts << SqlLiteral::text(text.mid(from, match.capturedStart() - from));
        // %n takes values[n-1]; a placeholder without a value becomes NULL, which Oracle's ||
        // treats as empty text.
        parts << values.value(match.captured(1).toInt() - 1, QStringLiteral("NULL"));
        from = match.capturedEnd();
    }
    if (from < text.size())
        parts << SqlLiteral::text(text.mid(from));
    return parts.join(QStringLiteral(" || "));
}

// {"00", "20"} becomes '00', '20', for use inside an IN list.
QString quotedList(const QStringList &values)
{
    QStringList quoted;
    for (const QString &value : values)
        quoted << SqlLiteral::text(value);
    return quoted.join(QStringLiteral(", "));
}

// notRegistered("CFOP", "T", "K", "X = 1") gives "CFOP NOT IN (SELECT K FROM T WHERE X = 1)". With
// SQL's NOT IN, a null column value yields no finding.
QString notRegistered(const QString &column,
                      const QString &table,
                      const QString &key,
                      const QString &filter)
{
    return QStringLiteral("%1 NOT IN (SELECT %2 FROM %3%4)")
            .arg(column,
                 key,
                 table,
                 filter.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filter);
}

void addCodeChecks(std::vector<Check> &checks, IbsCbs ibsCbs)
{
    for (const RuleCode &code : ruleCodes()) {
        // An instruction that is registered but not marked 'A' is a finding of its own.
        const bool instruction = code.field == QLatin1String("CODIGO_INSTRUCAO_COBRANCA");
        // The instruction's own filter is dropped here, so a code that exists but fails that
        // filter is reported by the second check rather than as unregistered.
        checks.push_back({Text::Error,
                          code.field,
                          notRegistered(code.field,
                                        code.table,
                                        code.keyColumn,
                                        instruction ? QString() : code.filter),
                          message(Text::CodeNotRegistered, {code.field})});
        if (instruction)
            checks.push_back(
                    {Text::Error,
                     code.field,
                     QStringLiteral(
                             "%1 IN (SELECT %1 FROM %2 WHERE NVL(CAMPO_MODIFICACAO, ' ') <> 'A')")
                             .arg(code.field, code.table),
                     message(Text::InstructionNotA, {code.field})});
    }
    // The two IBS/CBS code columns are checked for every value other than Absent.
    if (ibsCbs == IbsCbs::Absent)
        return;
    for (const auto &[column, table, key] : {std::tuple{"SITUACAO_TRIBUTARIA_IBS_CBS",
                                                        IbsCbsChecks::kSituationTable,
                                                        IbsCbsChecks::kSituationKey},
                                             std::tuple{"CLASSIFICACAO_TRIB_IBS_CBS",
                                                        IbsCbsChecks::kClassificationTable,
                                                        IbsCbsChecks::kClassificationKey}})
        checks.push_back(
                {Text::Error,
                 QLatin1String(column),
                 notRegistered(QLatin1String(column), QLatin1String(table), QLatin1String(key), {}),
                 message(Text::CodeNotRegistered, {QLatin1String(column)})});
}

void addPisCofinsChecks(std::vector<Check> &checks)
{
    // A PIS/COFINS situation counts as taxed when it is outgoing, has tax type 1 and is not marked
    // as taxed at a zero rate.
    const QString taxed = QStringLiteral(
            "SITUACAO_TRIBUTARIA_PIS_COFINS IN (SELECT CODIGO_SITUACAO_PIS_COFINS"
            " FROM KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"
            " WHERE OPERACAO = 'S' AND CODIGO_TIPO_TRIBUTACAO = 1 AND NVL(TRIBUTADO_ALIQUOTA_ZERO, "
            "0) = 0)");
    for (const auto &[rate, text] : {std::pair{"ALIQUOTA_PIS", Text::TaxedPisWithoutRate},
                                     std::pair{"ALIQUOTA_COFINS", Text::TaxedCofinsWithoutRate}})
        checks.push_back({Text::Warning,
                          QLatin1String(rate),
                          QStringLiteral("%1 AND NVL(%2, 0) = 0").arg(taxed, QLatin1String(rate)),
                          message(text, {QStringLiteral("SITUACAO_TRIBUTARIA_PIS_COFINS")})});
}

void addIbsCbsChecks(std::vector<Check> &checks)
{
    const QString classifications = QLatin1String(IbsCbsChecks::kClassificationTable);
    // Outside the Simples Nacional a CT-e without the group is rejected (310).
    checks.push_back(
            {Text::Error,
             QStringLiteral("SITUACAO_TRIBUTARIA_IBS_CBS"),
             QStringLiteral(
                     "NVL(REGIME_SIMPLES_ICMS, 0) <> 1 AND SITUACAO_TRIBUTARIA_IBS_CBS IS NULL"),
             message(Text::IbsCbsMissing)});
    // Registered classifications only: an unknown one is reported as such.
    checks.push_back(
            {Text::Error,
             QStringLiteral("CLASSIFICACAO_TRIB_IBS_CBS"),
             QStringLiteral("CLASSIFICACAO_TRIB_IBS_CBS IN (SELECT CODIGO_CLASSIFICACAO FROM %1)"
                            " AND (SITUACAO_TRIBUTARIA_IBS_CBS IS NULL"
                            " OR (SITUACAO_TRIBUTARIA_IBS_CBS, CLASSIFICACAO_TRIB_IBS_CBS) NOT IN"
                            " (SELECT CODIGO_SITUACAO_IBS_CBS, CODIGO_CLASSIFICACAO FROM %1))")
                     .arg(classifications),
             SqlLiteral::text(ibsCbsText(IbsCbsText::ClassificationOfAnotherSituation))});
    // The CASE yields 1 whenever kUsableInCte is false or unknown, so a registered classification
    // with a null flag is also reported as unusable in a CT-e.
    checks.push_back(
            {Text::Error,
             QStringLiteral("CLASSIFICACAO_TRIB_IBS_CBS"),
             QStringLiteral("CLASSIFICACAO_TRIB_IBS_CBS IN (SELECT CODIGO_CLASSIFICACAO FROM %1"
                            " WHERE CASE WHEN %2 THEN 0 ELSE 1 END = 1)")
                     .arg(classifications, QLatin1String(IbsCbsChecks::kUsableInCte)),
             SqlLiteral::text(ibsCbsText(IbsCbsText::ClassificationNotForCte))});
}

void addObservationChecks(std::vector<Check> &checks)
{
    const QString column = QStringLiteral("OBSERVACAO");
    // The message shows the actual length.
    checks.push_back({Text::Error,
                      column,
                      QStringLiteral("LENGTH(OBSERVACAO) > 500"),
                      message(Text::ObservationTooLong, {QStringLiteral("LENGTH(OBSERVACAO)")})});
    // What is left once every known field is taken out.
    QString unknown = column;
    // Each known field is REPLACEd out in turn. With fields <<A>> and <<B>> this gives
    // REPLACE(REPLACE(OBSERVACAO, '<<A>>', ''), '<<B>>', '').
    for (const SubstitutionField &field : substitutionFields()) {
        const QString name = SqlLiteral::text(QString::fromUtf8(field.field));
        unknown = QStringLiteral("REPLACE(%1, %2, '')").arg(unknown, name);
        // Only marks must come in pairs; the other fields are only taken out of the unknown text.
        if (!field.isMark())
            continue;
        // Oracle reads an emptied text as null.
        checks.push_back(
                {Text::Error,
                 column,
                 QStringLiteral("INSTR(OBSERVACAO, %1) > 0"
                                " AND MOD((LENGTH(OBSERVACAO) - NVL(LENGTH(REPLACE(OBSERVACAO, %1, "
                                "'')), 0)) / %2, 2) = 1")
                         .arg(name)
                         .arg(qstrlen(field.field)),
                 message(Text::UnpairedMark, {name})});
    }
    // The pattern only reads a text in which something is left to read.
    const QString found = QStringLiteral("REGEXP_SUBSTR(%1, '<<?[A-Za-z0-9_]+>>?')").arg(unknown);
    // The regex matches one or two '<', a name and one or two '>'. The first such leftover appears
    // in the message.
    checks.push_back(
            {Text::Error,
             column,
             QStringLiteral("INSTR(OBSERVACAO, '<') > 0 AND INSTR(%1, '<') > 0 AND %2 IS NOT NULL")
                     .arg(unknown, found),
             message(Text::UnknownPlaceholder, {found})});
}

// The order in which checks are pushed sets each check's ORDEM. Inserting or moving one renumbers
// every later check and changes the order of findings within a rule.
std::vector<Check> checks(IbsCbs ibsCbs)
{
    QStringList cfops;
    // CFOPs go in unquoted, as numbers.
    for (int cfop : HealthCheckSql::transportCfops())
        cfops << QString::number(cfop);
    std::vector<Check> checks = {
            {Text::Error,
             QStringLiteral("SITUACAO_TRIBUTARIA_ICMS"),
             QStringLiteral(
                     "NVL(REGIME_SIMPLES_ICMS, 0) <> 1 AND SITUACAO_TRIBUTARIA_ICMS NOT IN (%1)")
                     .arg(quotedList(HealthCheckSql::cteIcmsSituations())),
             message(Text::IcmsCstNotAccepted, {QStringLiteral("SITUACAO_TRIBUTARIA_ICMS")})},
            {Text::Warning,
             QStringLiteral("SITUACAO_TRIBUTARIA_ICMS"),
             QStringLiteral("REGIME_SIMPLES_ICMS = 1 AND SITUACAO_TRIBUTARIA_ICMS <> '90'"),
             message(Text::SimplesWithOtherCst, {QStringLiteral("SITUACAO_TRIBUTARIA_ICMS")})},
            {Text::Error,
             QStringLiteral("CFOP"),
             QStringLiteral("CFOP NOT IN (%1)").arg(cfops.join(QStringLiteral(", "))),
             message(Text::CfopNotTransport, {QStringLiteral("CFOP")})},
            {Text::Warning,
             QStringLiteral("ALIQUOTA_INTERNA_DEST_DIFAL"),
             QStringLiteral("CFOP = 6357 AND NVL(ALIQUOTA_INTERNA_DEST_DIFAL, 0) = 0"),
             message(Text::NonContributorWithoutDifal)},
            {Text::Warning,
             QStringLiteral("ALIQUOTA_FUNDO_POBREZA_DIFAL"),
             QStringLiteral("ALIQUOTA_FUNDO_POBREZA_DIFAL > 2"),
             message(Text::PovertyFundAbove2)},
    };
    // These run after the fixed checks, in this order; the IBS/CBS group is added only when the
    // schema has it as Present.
    addCodeChecks(checks, ibsCbs);
    addPisCofinsChecks(checks);
    if (ibsCbs == IbsCbs::Present)
        addIbsCbsChecks(checks);
    addObservationChecks(checks);
    return checks;
}

QString findingColumns(const QString &id,
                       const QString &description,
                       Text severity,
                       const QString &column,
                       const QString &message,
                       qsizetype order)
{
    // A check without a column is shown under the general taxes caption, and its COLUNA is NULL.
    const QString field = column.isEmpty() ? healthCheckText(Text::TaxesField)
                                           : healthCheckFieldCaption(column);
    // The first arg call fills %1 to %6 with texts. The number goes in its own call for %7.
    return QStringLiteral("SELECT %1 ID_CTE_REGRA, %2 DESCRICAO, %3 GRAVIDADE, %4 CAMPO, %5 "
                          "MENSAGEM, %6 COLUNA, %7 ORDEM")
            .arg(id,
                 description,
                 SqlLiteral::text(healthCheckText(severity)),
                 SqlLiteral::text(field),
                 message,
                 column.isEmpty() ? QStringLiteral("NULL") : SqlLiteral::text(column))
            .arg(order);
}

// Active rules equal in every tax column. Only those that agree on the
// issuing codes and rates can be, so the full comparison runs on them alone.
QStringList equalRules(IbsCbs ibsCbs, qsizetype order)
{
    // The tax columns are the written columns minus the four that are not taxes; removeOne does
    // nothing for a name that is absent.
    QStringList taxColumns = RegraCTeSql::writtenColumns(ibsCbs);
    for (const char *notTax : {"ID_CTE_REGRA", "DESCRICAO", "OBSERVACAO", "ATIVA"})
        taxColumns.removeOne(QLatin1String(notTax));
    // The NVL defaults let null values group together. A null rate (-1) stays apart from a zero
    // rate.
    const QString key = QStringLiteral("NVL(SITUACAO_TRIBUTARIA_ICMS, ' '), NVL(CFOP, 0), "
                                       "NVL(SITUACAO_TRIBUTARIA_PIS_COFINS, ' '),"
                                       " NVL(ALIQUOTA_PIS, -1), NVL(ALIQUOTA_COFINS, -1)");
    // Within each set of identical active rules, every rule except the lowest id gets a warning
    // naming that lowest id. For equal rules 4, 9 and 12, rules 9 and 12 are reported as the same
    // as 4.
    return {
            findingColumns(QStringLiteral("D.ID_CTE_REGRA"),
                           QStringLiteral("D.DESCRICAO"),
                           Text::Warning,
                           {},
                           message(Text::SameTaxesAs, {QStringLiteral("D.PRIMEIRA")}),
                           order),
            QStringLiteral("  FROM (SELECT ID_CTE_REGRA, DESCRICAO,"),
            QStringLiteral("               MIN(ID_CTE_REGRA) OVER (PARTITION BY %1) PRIMEIRA")
                    .arg(taxColumns.join(QStringLiteral(", "))),
            QStringLiteral("          FROM KORVA_FIS.CTE_REGRA"),
            QStringLiteral("         WHERE ATIVA = 1"),
            QStringLiteral("           AND (%1) IN (SELECT %1 FROM KORVA_FIS.CTE_REGRA"
                           " WHERE ATIVA = 1 GROUP BY %1 HAVING COUNT(*) > 1)) D")
                    .arg(key),
            QStringLiteral(" WHERE D.ID_CTE_REGRA <> D.PRIMEIRA"),
    };
}

} // namespace

// Built once on first call and shared by every later call.
const QStringList &HealthCheckSql::cteIcmsSituations()
{
    static const QStringList situations = {"00", "20", "40", "41", "51", "60", "90"};
    return situations;
}

const QList<int> &HealthCheckSql::transportCfops()
{
    static const QList<int> cfops = {5351, 5352, 5353, 5354, 5355, 5356, 5357, 5359,
                                     5360, 5932, 6351, 6352, 6353, 6354, 6355, 6356,
                                     6357, 6359, 6360, 6932, 7358, 5206, 6206, 7206};
    return cfops;
}

QStringList HealthCheckSql::statement(IbsCbs ibsCbs)
{
    const std::vector<Check> all = checks(ibsCbs);
    // The outer SELECT wraps the whole union so the list's WHERE and ORDER BY apply to it by the
    // column aliases.
    QStringList lines = {QStringLiteral("SELECT /*PRG# 9105*/ * FROM ("),
                         QStringLiteral("WITH REGRA AS ("),
                         QStringLiteral("SELECT * FROM KORVA_FIS.CTE_REGRA")};
    // The first condition opens WHERE and the rest join with OR. REGRA thus holds only the rules
    // that fail at least one check.
    for (size_t i = 0; i < all.size(); ++i)
        lines << QStringLiteral(" %1 (%2)")
                         .arg(i == 0 ? QStringLiteral("WHERE") : QStringLiteral("   OR"),
                              all[i].condition);
    lines << QStringLiteral(")");
    // Every check's SELECT reads REGRA and repeats its own condition; ORDEM is its 1-based
    // position.
    for (size_t i = 0; i < all.size(); ++i) {
        const Check &check = all[i];
        lines << (i == 0 ? QString() : QStringLiteral("UNION ALL "))
                         + findingColumns(QStringLiteral("ID_CTE_REGRA"),
                                          QStringLiteral("DESCRICAO"),
                                          check.severity,
                                          check.column,
                                          check.message,
                                          qsizetype(i + 1))
              << QStringLiteral("  FROM REGRA WHERE ") + check.condition;
    }
    // The equal-rules finding takes the ORDEM after the last check, so it sorts after every other
    // finding of the same rule.
    const QStringList equal = equalRules(ibsCbs, qsizetype(all.size() + 1));
    // Only the first line of that query needs the UNION ALL prefix; its remaining lines are
    // appended unchanged.
    lines << QStringLiteral("UNION ALL ") + equal.first() << equal.mid(1);
    // The two markers are separate lines where the list puts its filter and sort. The last line is
    // the default sort, by rule and then by check.
    lines << QStringLiteral(")") << QStringLiteral("/* Clausula WHERE */")
          << QStringLiteral("/* Clausula ORDER BY */")
          << QStringLiteral("ORDER BY ID_CTE_REGRA, ORDEM");
    return lines;
}

} // namespace korva::cte_rules
