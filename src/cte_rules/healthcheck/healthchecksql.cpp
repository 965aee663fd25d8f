/*
 * Builds one Oracle query, as a list of lines, whose rows are the health check's findings on the
 * CT-e rules. Each Check pairs a condition on a rule's own columns with a severity, the column it
 * concerns and a message expression; checks() gathers them according to whether the IBS/CBS
 * columns exist and to the day asked for. statement() first keeps, in REGRA, the rules meeting any
 * condition, then emits one SELECT per check joined by UNION ALL and numbered in ORDEM, and ends
 * with the rules whose taxes repeat another rule's. On a day other than the server's, with
 * versions in the host schema, the rules read are the versions in force that day.
 */
#include "cte_rules/healthcheck/healthchecksql.h"

#include "cte_rules/rule/healthchecktexts.h"
#include "cte_rules/rule/ibscbsfacts.h"
#include "cte_rules/rule/ibscbsschema.h"
#include "cte_rules/rule/ruleversions.h"
#include "cte_rules/rule/standardrates.h"
#include "cte_rules/rule/ibscbstexts.h"
#include "cte_rules/rule/rulecodes.h"
#include "cte_rules/rule/substitutionfields.h"
#include "framework/lookup/sqlliteral.h"

#include <QRegularExpression>

#include <vector>

namespace korva::cte_rules {

namespace {

using framework::SqlLiteral;
using Text = HealthCheckText;

// One kind of finding: every rule for which `condition` holds yields one row with this severity,
// column and message.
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
    // Only one digit is read, so %1 to %9; the text becomes a concatenation in which each value is
    // an expression evaluated per rule, e.g. "A %1 b" with {"CFOP"} gives 'A ' || CFOP || ' b'.
    static const QRegularExpression placeholder(QStringLiteral("%(\\d)"));
    const QString text = healthCheckText(id);
    QStringList parts;
    qsizetype from = 0;
    for (const QRegularExpressionMatch &match : placeholder.globalMatch(text)) {
        if (match.capturedStart() > from)
            parts << SqlLiteral::text(text.mid(from, match.capturedStart() - from));
        // A %n with no n-th value becomes NULL in the expression.
        parts << values.value(match.captured(1).toInt() - 1, QStringLiteral("NULL"));
        from = match.capturedEnd();
    }
    if (from < text.size())
        parts << SqlLiteral::text(text.mid(from));
    return parts.join(QStringLiteral(" || "));
}

QString quotedList(const QStringList &values)
{
    QStringList quoted;
    for (const QString &value : values)
        quoted << SqlLiteral::text(value);
    return quoted.join(QStringLiteral(", "));
}

QString notRegistered(const QString &column,
                      const QString &table,
                      const QString &key,
                      const QString &filter)
{
    // A null column makes NOT IN unknown, so a rule with no code is never reported by this
    // condition.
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
    // The IBS/CBS situation and classification are checked only where those columns exist.
    if (ibsCbs == IbsCbs::Absent)
        return;
    for (const auto &[column, table, key] : {std::tuple{"SITUACAO_TRIBUTARIA_IBS_CBS",
                                                        IbsCbsTables::kSituationTable,
                                                        IbsCbsTables::kSituationKey},
                                             std::tuple{"CLASSIFICACAO_TRIB_IBS_CBS",
                                                        IbsCbsTables::kClassificationTable,
                                                        IbsCbsTables::kClassificationKey}})
        checks.push_back(
                {Text::Error,
                 QLatin1String(column),
                 notRegistered(QLatin1String(column), QLatin1String(table), QLatin1String(key), {}),
                 message(Text::CodeNotRegistered, {QLatin1String(column)})});
}

// Outgoing PIS/COFINS situations with CODIGO_TIPO_TRIBUTACAO 1 that are not marked as taxed at
// rate zero.
const QString kTaxedPisCofins = QStringLiteral(
        "SITUACAO_TRIBUTARIA_PIS_COFINS IN (SELECT CODIGO_SITUACAO_PIS_COFINS"
        " FROM KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"
        " WHERE OPERACAO = 'S' AND CODIGO_TIPO_TRIBUTACAO = 1 AND NVL(TRIBUTADO_ALIQUOTA_ZERO, "
        "0) = 0)");

// The contributions end with 2026: from then on a taxed situation with a
// rate is a rule left behind, not one without its rate.
void addPisCofinsChecks(std::vector<Check> &checks, bool contributionsEnded)
{
    // mid(9) strips "ALIQUOTA_", naming the tax "PIS" or "COFINS" in the message.
    for (const auto &[rate, text] : {std::pair{"ALIQUOTA_PIS", Text::TaxedPisWithoutRate},
                                     std::pair{"ALIQUOTA_COFINS", Text::TaxedCofinsWithoutRate}})
        checks.push_back(
                contributionsEnded
                        ? Check{Text::Warning,
                                QLatin1String(rate),
                                QStringLiteral("%1 AND NVL(%2, 0) > 0")
                                        .arg(kTaxedPisCofins, QLatin1String(rate)),
                                message(Text::ContributionsEnd,
                                        {SqlLiteral::text(QString::fromLatin1(rate).mid(9))})}
                        : Check{Text::Warning,
                                QLatin1String(rate),
                                QStringLiteral("%1 AND NVL(%2, 0) = 0")
                                        .arg(kTaxedPisCofins, QLatin1String(rate)),
                                message(text, {QStringLiteral("SITUACAO_TRIBUTARIA_PIS_COFINS")})});
}

QString rateText(double rate)
{
    // Four decimals, then at most two trailing zeros removed: 12 gives "12.0000", "12.00",
    // "12,00"; 17.125 gives "17.1250", "17.125", "17,125".
    return QString::number(rate, 'f', 4)
            .remove(QRegularExpression(QStringLiteral("0{1,2}$")))
            .replace(QLatin1Char('.'), QLatin1Char(','));
}

// Rules taxed in full by IBS/CBS outside the Simples Nacional carry the
// standard rates of the day's period, reduced by their classification as the
// document's would be; a rate the period does not have yet cannot be checked.
void addPeriodChecks(std::vector<Check> &checks, const QDate &asOf)
{
    // Rules outside the Simples Nacional whose IBS/CBS situation is registered with TRIBUTACAO =
    // 'S'.
    const QString taxed
            = QStringLiteral(
                      "NVL(REGIME_SIMPLES_ICMS, 0) <> 1 AND SITUACAO_TRIBUTARIA_IBS_CBS IN (SELECT "
                      "CODIGO_SITUACAO_IBS_CBS FROM %1 WHERE TRIBUTACAO = 'S')")
                      .arg(QLatin1String(IbsCbsTables::kSituationTable));
    const std::optional<StandardRatePeriod> period = StandardRates::on(asOf);
    // Without a period for the day every such rule gets one warning naming the day, and no rate is
    // compared.
    if (!period) {
        checks.push_back(
                {Text::Warning,
                 QStringLiteral("SITUACAO_TRIBUTARIA_IBS_CBS"),
                 taxed,
                 message(Text::NoStandardRates,
                         {SqlLiteral::text(asOf.toString(QStringLiteral("dd/MM/yyyy")))})});
        return;
    }
    const struct
    {
        const char *column;
        const char *reduction;
        const char *name;
        std::optional<double> standard;
    } rates[] = {{"ALIQUOTA_IBS_UF", "PERC_REDUCAO_IBS", "IBS UF", period->ibsUf},
                 {"ALIQUOTA_IBS_MUN", "PERC_REDUCAO_IBS", "IBS municipal", period->ibsMun},
                 {"ALIQUOTA_CBS", "PERC_REDUCAO_CBS", "CBS", period->cbs}};
    for (const auto &rate : rates) {
        const QString name = SqlLiteral::text(QLatin1String(rate.name));
        const QString years = SqlLiteral::text(period->years());
        // The period lacks this rate, so its taxed rules are warned of instead of compared.
        if (!rate.standard) {
            checks.push_back({Text::Warning,
                              QLatin1String(rate.column),
                              taxed,
                              message(Text::PeriodRateMissing, {name, years})});
            continue;
        }
        // The share of the rate left by the classification's reduction: 60 gives (100 - 60) / 100
        // = 0.4; a classification not found reduces nothing and gives 1.
        const QString kept = QStringLiteral("(100 - NVL((SELECT %1 FROM %2 WHERE %3 = "
                                            "CLASSIFICACAO_TRIB_IBS_CBS), 0)) / 100")
                                     .arg(QLatin1String(rate.reduction),
                                          QLatin1String(IbsCbsTables::kClassificationTable),
                                          QLatin1String(IbsCbsTables::kClassificationKey));
        // Both sides are compared after the reduction, so with a 100% reduction any rate passes
        // (both are 0); with 60% a rule of 0.36 against a standard of 0.9 compares 0.144 with 0.36
        // and is an error.
        checks.push_back(
                {Text::Error,
                 QLatin1String(rate.column),
                 // The reduction is looked up only for a rate that is not the standard one.
                 QStringLiteral("%1 AND NVL(%2, 0) <> %4 AND ROUND(NVL(%2, 0) * %3, 4) <> "
                                "ROUND(%4 * %3, 4)")
                         .arg(taxed,
                              QLatin1String(rate.column),
                              kept,
                              QString::number(*rate.standard, 'f', 4)),
                 message(Text::RateDiffersFromPeriod,
                         {name, years, SqlLiteral::text(rateText(*rate.standard))})});
    }
}

void addValidityChecks(std::vector<Check> &checks, const QDate &asOf)
{
    const QString day = SqlLiteral::date(asOf);
    // A null DATA_FIM_VIGENCIA makes its comparison unknown, so a classification without an end
    // stays valid.
    checks.push_back({Text::Error,
                      QStringLiteral("CLASSIFICACAO_TRIB_IBS_CBS"),
                      QStringLiteral("CLASSIFICACAO_TRIB_IBS_CBS IN (SELECT %1 FROM %2 WHERE "
                                     "DATA_INICIO_VIGENCIA > %3 OR DATA_FIM_VIGENCIA < %3)")
                              .arg(QLatin1String(IbsCbsTables::kClassificationKey),
                                   QLatin1String(IbsCbsTables::kClassificationTable),
                                   day),
                      message(Text::ClassificationNotValid,
                              {QStringLiteral("CLASSIFICACAO_TRIB_IBS_CBS"),
                               SqlLiteral::text(asOf.toString(QStringLiteral("dd/MM/yyyy")))})});
    addPeriodChecks(checks, asOf);
}

void addIbsCbsChecks(std::vector<Check> &checks)
{
    const QString classifications = QLatin1String(IbsCbsTables::kClassificationTable);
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
    // CASE turns a null from the usability expression into 1, so a classification whose usability
    // is unknown is reported too.
    checks.push_back(
            {Text::Error,
             QStringLiteral("CLASSIFICACAO_TRIB_IBS_CBS"),
             QStringLiteral("CLASSIFICACAO_TRIB_IBS_CBS IN (SELECT CODIGO_CLASSIFICACAO FROM %1"
                            " WHERE CASE WHEN %2 THEN 0 ELSE 1 END = 1)")
                     .arg(classifications, QLatin1String(IbsCbsTables::kUsableInCte)),
             SqlLiteral::text(ibsCbsText(IbsCbsText::ClassificationNotForCte))});
}

void addObservationChecks(std::vector<Check> &checks)
{
    const QString column = QStringLiteral("OBSERVACAO");
    // Length counted in characters of the text as Oracle stores it; over 500 is an error.
    checks.push_back({Text::Error,
                      column,
                      QStringLiteral("LENGTH(OBSERVACAO) > 500"),
                      message(Text::ObservationTooLong, {QStringLiteral("LENGTH(OBSERVACAO)")})});
    // What is left once every known field is taken out.
    QString unknown = column;
    // Each field adds a REPLACE around the previous one, e.g. REPLACE(REPLACE(OBSERVACAO, 'a',
    // ''), 'b', ''), leaving only what no known field accounts for.
    for (const SubstitutionField &field : substitutionFields()) {
        const QString name = SqlLiteral::text(QString::fromUtf8(field.field));
        unknown = QStringLiteral("REPLACE(%1, %2, '')").arg(unknown, name);
        // Fields that isMark() accepts must also come in pairs: the characters lost by removing
        // one, divided by its length, count its uses; 9 lost for a 3-character mark is 3, odd, and
        // so an error.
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
    // A rule is flagged only when a '<' survives every known field and what is left holds <name>,
    // <<name>> or a mixed form; the message shows the first such leftover.
    checks.push_back(
            {Text::Error,
             column,
             QStringLiteral("INSTR(OBSERVACAO, '<') > 0 AND INSTR(%1, '<') > 0 AND %2 IS NOT NULL")
                     .arg(unknown, found),
             message(Text::UnknownPlaceholder, {found})});
}

// `asOf` null: no check by date.
std::vector<Check> checks(IbsCbs ibsCbs, const QDate &asOf)
{
    // The transport CFOPs written out as a numeric list for NOT IN.
    QStringList cfops;
    for (int cfop : HealthCheckSql::transportCfops())
        cfops << QString::number(cfop);
    // The checks every rule gets whatever the columns and day; a null CFOP or ICMS situation makes
    // NOT IN unknown and is not reported.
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
    addCodeChecks(checks, ibsCbs);
    // A null day, or any day before 2027, keeps the "taxed without rate" form of the PIS/COFINS
    // checks.
    addPisCofinsChecks(checks, asOf.isValid() && asOf.year() >= 2027);
    if (ibsCbs == IbsCbs::Present)
        addIbsCbsChecks(checks);
    // Validity checks need the day too; statement() passes a null day when the host schema lacks
    // the IBS/CBS dates.
    if (ibsCbs == IbsCbs::Present && asOf.isValid())
        addValidityChecks(checks, asOf);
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
    // A check on the rule as a whole shows the taxes caption as its field and leaves COLUNA null.
    const QString field = column.isEmpty() ? healthCheckText(Text::TaxesField)
                                           : healthCheckFieldCaption(column);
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
QStringList equalRules(IbsCbs ibsCbs, const QString &rules, qsizetype order)
{
    // The columns written for a rule, less its key, description, observation and active flag, are
    // what two equal rules must share.
    QStringList taxColumns = RegraCTeSql::writtenColumns(ibsCbs);
    for (const char *notTax : {"ID_CTE_REGRA", "DESCRICAO", "OBSERVACAO", "ATIVA"})
        taxColumns.removeOne(QLatin1String(notTax));
    // Nulls become values no real code or rate takes (-1 for the rates), so a rule without a rate
    // is not grouped with one at zero.
    const QString key = QStringLiteral("NVL(SITUACAO_TRIBUTARIA_ICMS, ' '), NVL(CFOP, 0), "
                                       "NVL(SITUACAO_TRIBUTARIA_PIS_COFINS, ' '),"
                                       " NVL(ALIQUOTA_PIS, -1), NVL(ALIQUOTA_COFINS, -1)");
    // Each active rule equal in every tax column to a rule of lower key is flagged, naming the
    // lowest: of rules 4, 9 and 12 all equal, 9 and 12 are reported with 4.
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
            QStringLiteral("          FROM %1").arg(rules),
            QStringLiteral("         WHERE ATIVA = 1"),
            QStringLiteral("           AND (%1) IN (SELECT %1 FROM %2"
                           " WHERE ATIVA = 1 GROUP BY %1 HAVING COUNT(*) > 1)) D")
                    .arg(key, rules),
            QStringLiteral(" WHERE D.ID_CTE_REGRA <> D.PRIMEIRA"),
    };
}

} // namespace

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

QStringList HealthCheckSql::statement(IbsCbs ibsCbs, const QDate &asOf)
{
    // The versions in force on the day, where there are versions, read once
    // for every check; the rules themselves on the server's day (they hold
    // its versions) or without versions. A version is in force from its start
    // to the next one's (the view V_CTE_REGRA_VIGENCIA's period): the latest
    // start on or before the day, found through the key's index rather than
    // the view's window over every version.
    const bool versions = asOf.isValid() && RuleVersions::inHostSchema()
                          && asOf != RuleVersions::today();
    // VIGENTE is the name of the subquery built below for the versions in force.
    const QString rules = versions ? QStringLiteral("VIGENTE")
                                   : QStringLiteral("KORVA_FIS.CTE_REGRA");
    // The date-bound checks need both a day and the IBS/CBS dates in the host schema.
    const bool dates = asOf.isValid() && ibsCbsDatesInHostSchema();
    const std::vector<Check> all = checks(ibsCbs, dates ? asOf : QDate());
    // The outer SELECT * makes the whole union one result that can be filtered and ordered as a
    // unit.
    QStringList lines = {QStringLiteral("SELECT /*PRG# 9105*/ * FROM (")};
    if (versions)
        // The day is made a date once, not for every version.
        lines << QStringLiteral("WITH DIA AS (SELECT %1 DIA FROM DUAL),").arg(SqlLiteral::date(asOf))
              << QStringLiteral("VIGENTE AS (SELECT * FROM KORVA_FIS.CTE_REGRA_VIGENCIA V")
              << QStringLiteral(
                         " WHERE V.DATA_INICIO_VIGENCIA = (SELECT MAX(W.DATA_INICIO_VIGENCIA)"
                         " FROM KORVA_FIS.CTE_REGRA_VIGENCIA W WHERE W.ID_CTE_REGRA = "
                         "V.ID_CTE_REGRA AND W.DATA_INICIO_VIGENCIA <= (SELECT DIA FROM "
                         "DIA))),")
              << QStringLiteral("REGRA AS (");
    else
        lines << QStringLiteral("WITH REGRA AS (");
    // REGRA keeps only rules that meet at least one condition, so each check's SELECT below reads
    // that smaller set.
    lines << QStringLiteral("SELECT * FROM %1").arg(rules);
    // The list always holds the base checks, so the first condition always gets the WHERE.
    for (size_t i = 0; i < all.size(); ++i)
        lines << QStringLiteral(" %1 (%2)")
                         .arg(i == 0 ? QStringLiteral("WHERE") : QStringLiteral("   OR"),
                              all[i].condition);
    lines << QStringLiteral(")");
    // Each check's rows carry ORDEM i + 1, the check's place in the list, so a rule's findings
    // come out in that order.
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
    // The equal-taxes finding reads the rules themselves rather than REGRA, since rules with no
    // other finding can still be equal, and takes the last ORDEM.
    const QStringList equal = equalRules(ibsCbs, rules, qsizetype(all.size() + 1));
    // Only its first line needs the UNION ALL; the rest follow as they are.
    lines << QStringLiteral("UNION ALL ") + equal.first() << equal.mid(1);
    lines << QStringLiteral(")") << QStringLiteral("/* Clausula WHERE */")
          << QStringLiteral("/* Clausula ORDER BY */")
          << QStringLiteral("ORDER BY ID_CTE_REGRA, ORDEM");
    return lines;
}

} // namespace korva::cte_rules
