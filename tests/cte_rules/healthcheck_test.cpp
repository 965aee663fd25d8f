// The rules' health check as a statement: what it finds on the demo rules
// and on rules made to break one check each, in the module's languages, and
// on a host schema without the IBS/CBS objects.
#include "cte_rules/healthcheck/healthchecksql.h"
#include "cte_rules/rule/ruleversions.h"
#include "cte_rules/rule/regracte_sql.h"
#include "db/databasealias.h"
#include "db/field.h"
#include "db/query.h"
#include "earlierschema.h"
#include "framework/core/languagedispatcher.h"
#include "screenfixture.h"

#include <QMap>

#include <ostream>
#include <tuple>

using korva::cte_rules::HealthCheckSql;
using korva::cte_rules::IbsCbs;
using korva::cte_rules::RegraCTeSql;
using korva::framework::LanguageDispatcher;

namespace {

// One row of the health check's result: the rule it concerns, the severity text, the column it
// points at and the message. Tests compare whole vectors of these, so the order of findings counts
// as much as their contents.
struct Finding
{
    int rule;
    QString severity;
    QString column;
    QString message;

    // std::tie compares all four members in order, so two findings match only when every text
    // matches exactly, accents and punctuation included.
    bool operator==(const Finding &other) const
    {
        return std::tie(rule, severity, column, message)
               == std::tie(other.rule, other.severity, other.column, other.message);
    }
};

// googletest finds this overload by argument-dependent lookup and uses it to print a Finding in
// failure output. The message is quoted so that leading or trailing spaces show.
void PrintTo(const Finding &finding, std::ostream *out)
{
    *out << "{" << finding.rule << ", " << finding.severity.toStdString() << ", "
         << finding.column.toStdString() << ", \"" << finding.message.toStdString() << "\"}";
}

class HealthCheck : public ScreenFixture
{
protected:
    // Runs the statement HealthCheckSql builds for the given IBS/CBS presence and reference date,
    // and returns the rows in the order the query yields them. The default QDate() is an invalid
    // date and is passed through as it is. Every expectation below depends on that row order.
    std::vector<Finding> findings(IbsCbs ibsCbs = IbsCbs::Present, const QDate &asOf = QDate())
    {
        korva::db::Query query;
        query.setDatabaseName(korva::db::kDatabaseAlias);
        query.SQL() = HealthCheckSql::statement(ibsCbs, asOf);
        query.Open();
        std::vector<Finding> found;
        // Reads the four columns by name on each row; the rule id is narrowed to int to match
        // Finding.
        for (query.First(); !query.Eof(); query.Next())
            found.push_back({int(query.FieldByName("ID_CTE_REGRA").AsInteger()),
                             query.FieldByName("GRAVIDADE").AsString(),
                             query.FieldByName("COLUNA").AsString(),
                             query.FieldByName("MENSAGEM").AsString()});
        return found;
    }
    // A copy of demo rule 1 (sound, active) under `id`, inactive unless
    // said, with `assignments` made to it.
    void addRule(int id, const QString &assignments, bool active = false)
    {
        // The column list is whatever RegraCTeSql writes, minus the key. The same %1 fills both
        // the insert list and the select list, so positions line up and the copy takes every
        // written column of rule 1, with only the id new.
        QStringList columns = RegraCTeSql::writtenColumns();
        columns.removeOne("ID_CTE_REGRA");
        // INSERT ... SELECT copies rule 1. If rule 1 were absent, no row would be inserted, and
        // the UPDATE below would change nothing.
        m_host->execute(QStringLiteral(
                                "INSERT INTO KORVA_FIS.CTE_REGRA (ID_CTE_REGRA, %1) SELECT :ID, %1"
                                " FROM KORVA_FIS.CTE_REGRA WHERE ID_CTE_REGRA = 1")
                                .arg(columns.join(", ")),
                        {{"ID", id}});
        // The case's assignments are raw SQL spliced after ATIVA; only :ID is bound. For example,
        // addRule(100, "CFOP = 5206") gives "SET ATIVA = 0, CFOP = 5206 WHERE ID_CTE_REGRA = :ID",
        // while empty assignments leave just "SET ATIVA = 0".
        m_host->execute(
                QStringLiteral(
                        "UPDATE KORVA_FIS.CTE_REGRA SET ATIVA = %1%2 WHERE ID_CTE_REGRA = :ID")
                        .arg(active ? 1 : 0)
                        .arg(assignments.isEmpty() ? QString() : ", " + assignments),
                {{"ID", id}});
    }
    // Runs the whole check with IBS/CBS present on the given date and keeps only the rows of one
    // rule, in their original order.
    std::vector<Finding> findingsOf(int rule, const QDate &asOf = QDate())
    {
        std::vector<Finding> of;
        for (const Finding &finding : findings(IbsCbs::Present, asOf))
            if (finding.rule == rule)
                of.push_back(finding);
        return of;
    }
};

// The severity texts the statement gives in Portuguese; under English the same severity comes back
// as "Error" (see SpeaksTheActiveLanguage).
const QString kError = QStringLiteral("Erro");
const QString kWarning = QStringLiteral("Aviso");

TEST_F(HealthCheck, FindsExactlyTheFaultsPlantedAmongTheDemoRules)
{
    // The complete result for the demo rules, in statement order. Only rules 13 to 19 appear, so
    // any finding on rules 1 to 12 makes the comparison fail.
    const std::vector<Finding> expected = {
            {13,
             kError,
             "SITUACAO_TRIBUTARIA_ICMS",
             "CST ICMS 10 não aceita no CT-e (aceitas: 00, 20, 40, 41, 51, 60 e 90)."},
            {13, kError, "CFOP", "CFOP 5102 não é de prestação de serviço de transporte."},
            {14,
             kWarning,
             "SITUACAO_TRIBUTARIA_ICMS",
             "Regime Simples com CST ICMS 00: no CT-e o Simples Nacional leva CST 90."},
            {15,
             kWarning,
             "ALIQUOTA_INTERNA_DEST_DIFAL",
             "CFOP 6357 (não contribuinte de outro estado) sem Alíquota Interna Destino."},
            {15,
             kWarning,
             "ALIQUOTA_FUNDO_POBREZA_DIFAL",
             "Alíquota Fundo Pobreza do DIFAL acima de 2%."},
            {16,
             kWarning,
             "ALIQUOTA_PIS",
             "Situação Tributária PIS/COFINS 01 tributada com a Alíquota PIS zerada."},
            {16,
             kWarning,
             "ALIQUOTA_COFINS",
             "Situação Tributária PIS/COFINS 01 tributada com a Alíquota COFINS zerada."},
            {16,
             kError,
             "SITUACAO_TRIBUTARIA_IBS_CBS",
             "A regra não informa o IBS/CBS, exigido no CT-e desde 2026."},
            {17, kError, "ENT_SIT_TRIBUTARIA_IPI", "Código 77 não cadastrado."},
            {17,
             kError,
             "CODIGO_INSTRUCAO_COBRANCA",
             "Instrução de Cobrança 2 não está marcada 'A' e não pode ser usada."},
            {18,
             kError,
             "CLASSIFICACAO_TRIB_IBS_CBS",
             "A Classificação Tributária não pertence à Situação Tributária do IBS/CBS informada."},
            {19, kError, "OBSERVACAO", "A marca <<sub_mensagem>> da Observação não tem o seu par."},
            {19,
             kError,
             "OBSERVACAO",
             "Campo de substituição <sub_nome> desconhecido na Observação."},
    };
    // Compares the whole result, so an extra finding, a missing one or a change of order on any
    // demo rule fails here.
    EXPECT_EQ(findings(), expected);
    // The planted rules are inactive and tell what is wrong with them.
    EXPECT_EQ(m_host->execute(
                            "SELECT COUNT(*) FROM KORVA_FIS.CTE_REGRA"
                            " WHERE DESCRICAO LIKE 'FALHA:%' AND ATIVA = 0 AND ID_CTE_REGRA >= 13")
                      .rows[0][0]
                      .toInt(),
              7);
}

// A named case: SQL assignments made to an inactive copy of rule 1, and the findings that copy
// must give. The rule field of each expected finding is left at 0 and stamped with the copy's id
// later.
struct RuleCase
{
    const char *name;
    QString assignments;
    std::vector<Finding> expected; // the rule of each is the case's
};

TEST_F(HealthCheck, EachCheckFindsItsFaultAndLetsTheSoundCaseBy)
{
    // 501 characters, one over the 500 that the ObservationOver500 message names.
    const QString longText = QString(501, QLatin1Char('x'));
    // Each case starts from sound rule 1 and changes one thing, so an empty expected list means
    // that change must pass. Where a case expects two findings, they are in statement order; for
    // example, UnregisteredCst gives the Simples warning before the not-registered error.
    const std::vector<RuleCase> cases = {
            {"AcceptedCst51", "SITUACAO_TRIBUTARIA_ICMS = '51'", {}},
            {"Csosn101WithoutSimples",
             "SITUACAO_TRIBUTARIA_ICMS = '101'",
             {{0,
               kError,
               "SITUACAO_TRIBUTARIA_ICMS",
               "CST ICMS 101 não aceita no CT-e (aceitas: 00, 20, 40, 41, 51, 60 e 90)."}}},
            // A Simples carrier's CT-e carries CST 90 whatever the rule says.
            {"Csosn101WithSimples",
             "SITUACAO_TRIBUTARIA_ICMS = '101', REGIME_SIMPLES_ICMS = 1",
             {{0,
               kWarning,
               "SITUACAO_TRIBUTARIA_ICMS",
               "Regime Simples com CST ICMS 101: no CT-e o Simples Nacional leva CST 90."}}},
            {"SimplesWithCst90", "SITUACAO_TRIBUTARIA_ICMS = '90', REGIME_SIMPLES_ICMS = 1", {}},
            {"UnregisteredCst",
             "SITUACAO_TRIBUTARIA_ICMS = '99', REGIME_SIMPLES_ICMS = 1",
             {{0,
               kWarning,
               "SITUACAO_TRIBUTARIA_ICMS",
               "Regime Simples com CST ICMS 99: no CT-e o Simples Nacional leva CST 90."},
              {0, kError, "SITUACAO_TRIBUTARIA_ICMS", "Código 99 não cadastrado."}}},
            // Annulment of a transport purchase: a CT-e CFOP the table lacks.
            {"TransportCfopNotRegistered",
             "CFOP = 5206",
             {{0, kError, "CFOP", "Código 5206 não cadastrado."}}},
            {"EntryCfop",
             "CFOP = 1353",
             {{0, kError, "CFOP", "CFOP 1353 não é de prestação de serviço de transporte."},
              {0, kError, "CFOP", "Código 1353 não cadastrado."}}},
            {"InterstateToNonContributorWithRate",
             "CFOP = 6357, ALIQUOTA_INTERNA_DEST_DIFAL = 18",
             {}},
            {"PovertyFundOf2", "ALIQUOTA_FUNDO_POBREZA_DIFAL = 2", {}},
            {"IssuingCodeOnTheEntrySide",
             "ENT_SIT_TRIB_PIS_COFINS_FORA = '01'",
             {{0, kError, "ENT_SIT_TRIB_PIS_COFINS_FORA", "Código 01 não cadastrado."}}},
            {"UnknownInstruction",
             "DEDUZIR_VALOR_ICMS_RECEBER = 1, CODIGO_INSTRUCAO_COBRANCA = 99",
             {{0, kError, "CODIGO_INSTRUCAO_COBRANCA", "Código 99 não cadastrado."}}},
            {"TaxedAtRateZero",
             "SITUACAO_TRIBUTARIA_PIS_COFINS = '06', ALIQUOTA_PIS = 0, ALIQUOTA_COFINS = 0",
             {}},
            {"CofinsRateMissing",
             "ALIQUOTA_COFINS = NULL",
             {{0,
               kWarning,
               "ALIQUOTA_COFINS",
               "Situação Tributária PIS/COFINS 01 tributada com a Alíquota COFINS zerada."}}},
            {"SimplesWithoutIbsCbs",
             "SITUACAO_TRIBUTARIA_ICMS = '90', REGIME_SIMPLES_ICMS = 1, "
             "SITUACAO_TRIBUTARIA_IBS_CBS = NULL,"
             " CLASSIFICACAO_TRIB_IBS_CBS = NULL",
             {}},
            {"ClassificationNotForCte",
             "CLASSIFICACAO_TRIB_IBS_CBS = '000003'",
             {{0,
               kError,
               "CLASSIFICACAO_TRIB_IBS_CBS",
               "Classificação Tributária não permitida no CT-e."}}},
            {"ClassificationWithoutSituation",
             "SITUACAO_TRIBUTARIA_IBS_CBS = NULL",
             {{0,
               kError,
               "SITUACAO_TRIBUTARIA_IBS_CBS",
               "A regra não informa o IBS/CBS, exigido no CT-e desde 2026."},
              {0,
               kError,
               "CLASSIFICACAO_TRIB_IBS_CBS",
               "A Classificação Tributária não pertence à Situação Tributária do IBS/CBS "
               "informada."}}},
            {"UnknownIbsCbsCodes",
             "SITUACAO_TRIBUTARIA_IBS_CBS = '999', CLASSIFICACAO_TRIB_IBS_CBS = '999999'",
             {{0, kError, "SITUACAO_TRIBUTARIA_IBS_CBS", "Código 999 não cadastrado."},
              {0, kError, "CLASSIFICACAO_TRIB_IBS_CBS", "Código 999999 não cadastrado."}}},
            {"PairedMarksAndComparisons",
             "OBSERVACAO = '<<frota_mensagem>>Frota própria<<frota_mensagem>> de 5 < 10 > 2 "
             "<sub_placa_uf>'",
             {}},
            {"ThreeMarksOfAKind",
             "OBSERVACAO = '<<sub_mensagem>>a<<sub_mensagem>>b<<sub_mensagem>>'",
             {{0, kError, "OBSERVACAO", "A marca <<sub_mensagem>> da Observação não tem o seu par."}}},
            {"LoneMarkLeavingNothingElse",
             "OBSERVACAO = '<<subcontratante_mensagem>>'",
             {{0,
               kError,
               "OBSERVACAO",
               "A marca <<subcontratante_mensagem>> da Observação não tem o seu par."}}},
            {"UnknownMarkPair",
             "OBSERVACAO = 'x <<aviso>>y<<aviso>>'",
             {{0,
               kError,
               "OBSERVACAO",
               "Campo de substituição <<aviso>> desconhecido na Observação."}}},
            {"PlaceholderInOtherCase",
             "OBSERVACAO = 'CNPJ <SUB_CNPJ>'",
             {{0,
               kError,
               "OBSERVACAO",
               "Campo de substituição <SUB_CNPJ> desconhecido na Observação."}}},
            // A host whose column takes more than the rule allows.
            {"ObservationOver500",
             "OBSERVACAO = '" + longText + "'",
             {{0, kError, "OBSERVACAO", "A Observação tem 501 caracteres; o máximo é 500."}}},
    };
    // Copies get ids 100, 101, … in vector order. They stay inactive (addRule's default), so the
    // active-rule equality check does not also report them as copies of rule 1.
    int id = 100;
    for (const RuleCase &c : cases)
        addRule(id++, c.assignments);
    // A single run of the check serves all cases, so every case is judged against the same result
    // set.
    const std::vector<Finding> all = findings();
    // Restarts at 100 so the second loop walks the same ids, in the same case order, as the one
    // that created them.
    id = 100;
    for (const RuleCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases are const, so the expected findings are copied before the case's id is stamped
        // into each.
        std::vector<Finding> expected = c.expected;
        for (Finding &finding : expected)
            finding.rule = id;
        std::vector<Finding> found;
        for (const Finding &finding : all)
            if (finding.rule == id)
                found.push_back(finding);
        // SCOPED_TRACE above puts the case's name on any failure, which tells the cases apart
        // since they share one result.
        EXPECT_EQ(found, expected);
        ++id;
    }
}

TEST_F(HealthCheck, ActiveRulesEqualInEveryTaxColumnNameEachOther)
{
    // Rule 100 differs from rule 1 only in description and observation, which are not tax columns,
    // so it is expected to be reported as equal to rule 1.
    addRule(100, "DESCRICAO = 'OUTRO NOME', OBSERVACAO = 'outro texto'", true);
    // Rule 101 is an untouched active copy of rule 1.
    addRule(101, "", true);
    addRule(102, "", false);                     // inactive: not compared
    // Rule 103 differs from rule 1 in an entry rate, so it matches no earlier rule. It becomes the
    // first of its pair with 105, which carries the same change.
    addRule(103, "ENT_ALIQ_IPI_FORA = 5", true); // an entry rate apart
    addRule(104, "ALIQUOTA_CBS = 0.8", true); // a rate the first look leaves to the full comparison
    addRule(105, "ENT_ALIQ_IPI_FORA = 5", true);
    // Builds the expected warning: an empty column and a message that names the earlier rule of
    // the pair. For example, same(105, 103) expects rule 105 to point at rule 103.
    const auto same = [](int rule, int first) {
        return Finding{rule,
                       kWarning,
                       "",
                       QStringLiteral("Regra ativa com os mesmos impostos da regra ativa %1.")
                               .arg(first)};
    };
    // Keeps rule 1 and the added rules, leaving out the demo rules' other findings. Rule 1 itself
    // must give nothing, because only the later rule of each equal pair is reported.
    std::vector<Finding> found;
    for (const Finding &finding : findings())
        if (finding.rule == 1 || finding.rule >= 100)
            found.push_back(finding);
    // Rules 102 (inactive) and 104 (different CBS rate) must give no finding; the rest come in id
    // order.
    EXPECT_EQ(found, (std::vector<Finding>{same(100, 1), same(101, 1), same(105, 103)}));
}

TEST_F(HealthCheck, SpeaksTheActiveLanguage)
{
    // A local dispatcher becomes the main one only for this run. It is unset before the
    // expectations and before it is destroyed, so no pointer to it outlives the test.
    LanguageDispatcher dispatcher;
    LanguageDispatcher::setMain(&dispatcher);
    dispatcher.setActiveLanguage(LanguageDispatcher::English);
    // Rule 17's two findings check both the severity and the message texts in English, while the
    // column names stay as the database has them.
    const std::vector<Finding> found = findingsOf(17);
    LanguageDispatcher::setMain(nullptr);
    EXPECT_EQ(found,
              (std::vector<Finding>{
                      {17, "Error", "ENT_SIT_TRIBUTARIA_IPI", "Code 77 is not registered."},
                      {17,
                       "Error",
                       "CODIGO_INSTRUCAO_COBRANCA",
                       "Collection instruction 2 is not marked 'A' and cannot be used."}}));
}

TEST_F(HealthCheck, AHostSchemaWithoutIbsCbsIsCheckedWithoutIt)
{
    // Turns the host connection's schema into one without the IBS/CBS objects before the check
    // runs.
    makeEarlierSchema(m_host->connection());
    std::vector<Finding> found;
    // With IbsCbs::Absent, rule 16 keeps its PIS/COFINS warnings but loses the IBS/CBS error, and
    // rule 18's classification error is gone entirely.
    for (const Finding &finding : findings(IbsCbs::Absent))
        if (finding.rule == 16 || finding.rule == 18)
            found.push_back(finding);
    EXPECT_EQ(found,
              (std::vector<Finding>{
                      {16,
                       kWarning,
                       "ALIQUOTA_PIS",
                       "Situação Tributária PIS/COFINS 01 tributada com a Alíquota PIS zerada."},
                      {16,
                       kWarning,
                       "ALIQUOTA_COFINS",
                       "Situação Tributária PIS/COFINS 01 tributada com a Alíquota COFINS "
                       "zerada."}}));
}

// The rules checked are the versions in force on the reference date; the
// server's day is 17/12/2026.
class HealthCheckAsOf : public HealthCheck
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first so that m_host exists before the clock is moved.
        HealthCheck::SetUp();
        // Sets the database clock's offset to the minutes from now to noon on 17/12/2026. Adding
        // 30 seconds before dividing rounds a positive gap to the nearest minute: 89 s gives 1 and
        // 90 s gives 2. Aiming at noon leaves room for that rounding without changing the day.
        const QDateTime noon(QDate(2026, 12, 17), QTime(12, 0));
        m_host->execute("UPDATE KORVA.KORVA_CLOCK SET OFFSET_MINUTES = :M",
                        {{"M", (QDateTime::currentDateTime().secsTo(noon) + 30) / 60}});
    }
    // Rule `id` from 2027 on as a mass change prepares it: the IBS of
    // 2027-2028, the CBS entered, no PIS or COFINS.
    void prepareFor2027(int id)
    {
        using korva::cte_rules::RuleVersions;
        // Starts from the rule's values in force on 17/12/2026, with the IBS/CBS columns present,
        // so everything not overwritten below carries over into the 2027 version.
        QVariantMap values = RuleVersions::valuesOn(id, QDate(2026, 12, 17), IbsCbs::Present);
        // 0,05% each for IBS UF and municipal is the 2027–2028 standard the messages quote. 11,2
        // is the CBS rate that RulesPreparedFor2027… enters for that period.
        values["ALIQUOTA_IBS_UF"] = 0.05;
        values["ALIQUOTA_IBS_MUN"] = 0.05;
        values["ALIQUOTA_CBS"] = 11.2;
        values["ALIQUOTA_PIS"] = 0;
        values["ALIQUOTA_COFINS"] = 0;
        // Writes the values as a version of the rule that takes effect on 1/1/2027, leaving the
        // 2026 version in force before that date.
        RuleVersions::schedule(id, QDate(2027, 1, 1), values, IbsCbs::Present);
    }
};

// The server's day set by SetUp, and the first day after PIS and COFINS end.
const QDate kDecember17(2026, 12, 17);
const QDate kNewYear(2027, 1, 1);

TEST_F(HealthCheckAsOf, RatesArePeriodsStandardOnTheDayAndPisCofinsEndWith2026)
{
    // 410004 (exports, rule 9) ends with 2026 in this test.
    m_host->execute("UPDATE KORVA_FIS.CLASSIFICACAO_TRIB_IBS_CBS SET DATA_FIM_VIGENCIA = "
                    "TO_DATE('2026-12-31', 'YYYY-MM-DD') WHERE CODIGO_CLASSIFICACAO = '410004'");
    // What rule 1 gives on 1/1/2027 for its rates. IBS UF and municipal differ from the period's
    // 0,05%, while the CBS, whose period rate is not registered, gets a warning instead of an
    // error.
    const std::vector<Finding> in2026Rates = {
            {1,
             kError,
             "ALIQUOTA_IBS_UF",
             "A alíquota IBS UF, depois da redução da classificação, difere da alíquota padrão do "
             "período 2027–2028 (0,05%)."},
            {1,
             kError,
             "ALIQUOTA_IBS_MUN",
             "A alíquota IBS municipal, depois da redução da classificação, difere da alíquota "
             "padrão do período 2027–2028 (0,05%)."},
            {1,
             kWarning,
             "ALIQUOTA_CBS",
             "A alíquota da CBS do período 2027–2028 não está cadastrada."},
    };
    // The two warnings every taxed rule gets on a date after 31/12/2026 while it still carries PIS
    // and COFINS rates.
    const std::vector<Finding> contributions = {
            {1,
             kWarning,
             "ALIQUOTA_PIS",
             "O PIS e a COFINS terminam em 31/12/2026: a alíquota PIS da regra deveria ser zero."},
            {1,
             kWarning,
             "ALIQUOTA_COFINS",
             "O PIS e a COFINS terminam em 31/12/2026: a alíquota COFINS da regra deveria ser "
             "zero."},
    };
    // Rule 1 in 2027 expects the PIS/COFINS warnings first and then the rate findings, the order
    // the statement returns them.
    std::vector<Finding> rule1In2027 = {contributions[0], contributions[1]};
    rule1In2027.insert(rule1In2027.end(), in2026Rates.begin(), in2026Rates.end());
    const struct
    {
        const char *what;
        int rule;
        QDate asOf;
        std::vector<Finding> expected;
    } cases[] = {
            {"taxed freight in 2026", 1, kDecember17, {}},
            {"the same rule in 2027", 1, kNewYear, rule1In2027},
            // The Simples Nacional is outside the standard rates.
            {"Simples in 2027", 6, kNewYear, {}},
            {"exports in 2026", 9, kDecember17, {}},
            {"exports in 2027: the classification ended",
             9,
             kNewYear,
             {{9,
               kError,
               "CLASSIFICACAO_TRIB_IBS_CBS",
               "A classificação tributária 410004 não está vigente em 01/01/2027."}}},
    };
    // Each case runs the full check on its own date and keeps only its rule's findings.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(findingsOf(c.rule, c.asOf), c.expected);
    }
}

TEST_F(HealthCheckAsOf, RulesPreparedFor2027WithTheCbsRateEnteredGiveNoFinding)
{
    // Enters the CBS rate of the period starting 1/1/2027, so that the "not registered" warning
    // gives way to a comparison against 11,20%.
    m_host->execute("UPDATE KORVA_FIS.ALIQUOTA_IBS_CBS_PERIODO SET ALIQUOTA_CBS = 11.2 WHERE "
                    "DATA_INICIO = TO_DATE('2027-01-01', 'YYYY-MM-DD')");
    for (int id : {1, 2})
        prepareFor2027(id);
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        // On 17/12/2026 the 2026 version is checked, and on 1/1/2027 the scheduled one; both must
        // pass.
        EXPECT_EQ(findingsOf(id, kDecember17), std::vector<Finding>{});
        EXPECT_EQ(findingsOf(id, kNewYear), std::vector<Finding>{});
    }
    // A rule left as it was still has the rates of 2026, now against 11,20%.
    const std::vector<Finding> found = findingsOf(3, kNewYear);
    // ASSERT rather than EXPECT, so that back() is never called on an empty vector.
    ASSERT_FALSE(found.empty());
    // Only the last finding is checked: the CBS error comes last, after whatever else rule 3 gives
    // in 2027.
    EXPECT_EQ(found.back(),
              (Finding{3,
                       kError,
                       "ALIQUOTA_CBS",
                       "A alíquota CBS, depois da redução da classificação, difere da alíquota "
                       "padrão do período 2027–2028 (11,20%)."}));
}

TEST_F(HealthCheckAsOf, ADayWithoutAPeriodSaysSo)
{
    // 1/3/2029 has no standard IBS/CBS period, so a single warning on the situation column takes
    // the place of the rate comparisons. The date is still after 31/12/2026, so the PIS/COFINS
    // warnings remain.
    EXPECT_EQ(findingsOf(1, QDate(2029, 3, 1)),
              (std::vector<Finding>{
                      {1,
                       kWarning,
                       "ALIQUOTA_PIS",
                       "O PIS e a COFINS terminam em 31/12/2026: a alíquota PIS da regra deveria "
                       "ser zero."},
                      {1,
                       kWarning,
                       "ALIQUOTA_COFINS",
                       "O PIS e a COFINS terminam em 31/12/2026: a alíquota COFINS da regra "
                       "deveria ser zero."},
                      {1,
                       kWarning,
                       "SITUACAO_TRIBUTARIA_IBS_CBS",
                       "Não há alíquotas padrão do IBS/CBS cadastradas para 01/03/2029."}}));
}

} // namespace
