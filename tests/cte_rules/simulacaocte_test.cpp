// The preview of a rule's CT-e tax group as a computation: every ICMS group,
// both DIFAL forms, taxed, reduced and deferred IBS/CBS with the deductions
// of 2026 to 2032, and each case of the observation. The expected values are
// worked out by hand beside each row.
#include "cte_rules/preview/cteschema.h"
#include "cte_rules/preview/fixedpoint.h"
#include "cte_rules/preview/interstaterate.h"
#include "cte_rules/preview/simulacaocte.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

using namespace korva::cte_rules;

namespace {

// "path=value" for every value under `element`, paths from its children.
void flatten(const XmlElement &element, const QString &path, QStringList &lines)
{
    // Checks simularCTe, which turns a rule (SimulacaoRegra) and a service (SimulacaoPrestacao)
    // into a result holding the imp XML group, readable lines and warnings. When it cannot
    // compute, the result instead holds a finding that replaces the XML. Money is held in cents
    // and rates are scaled so that 1% is 10000, and the expected values are written as the XML
    // writes them. The parameterised rows flatten one named group of imp into path=value lines,
    // compare them with lists worked out by hand, then ask CteSchema whether the group passes the
    // schema, while refusal rows expect a finding and an empty imp. Further tests cover the
    // year-dependent base and total, warnings, schema error paths, the Senate interstate rate,
    // parsing of typed and stored values, number formats and the observation template.
    for (const XmlElement &child : element.children) {
        // Top-level children get bare names and deeper ones keep their parents' names, so the
        // IBSCBS group gives CST and gIBSCBS/gIBSUF/pIBSUF.
        const QString childPath = path.isEmpty() ? child.name : path + '/' + child.name;
        // Only leaves are written; an element with children contributes its path, never its own
        // value.
        if (child.children.empty())
            lines << childPath + '=' + child.value;
        else
            flatten(child, childPath, lines);
    }
}

// Paths start below the group, so ICMS rows read ICMS00/vBC and not ICMS/ICMS00/vBC. A group
// absent from imp gives an empty list, which is how rows that expect no DIFAL group are checked;
// two groups with one name would be joined.
QStringList groupOf(const SimulacaoResultado &result, const QString &name)
{
    QStringList lines;
    for (const XmlElement &group : result.imp.children)
        if (group.name == name)
            flatten(group, QString(), lines);
    return lines;
}

// A rule that issues ICMS 00 without PIS, COFINS, DIFAL or IBS/CBS.
SimulacaoRegra plainRule(const QString &cst = QStringLiteral("00"))
{
    SimulacaoRegra rule;
    rule.cstIcms = cst;
    return rule;
}

// A service of `valor` cents within São Paulo at `aliquota` (1% = 10000).
SimulacaoPrestacao within(Cents valor, Rate aliquota = 0)
{
    // Start and end in SP: no interstate rate, so no DIFAL.
    SimulacaoPrestacao service;
    service.valor = valor;
    service.ufInicio = service.ufFim = QStringLiteral("SP");
    service.aliquotaIcms = aliquota;
    return service;
}

SimulacaoPrestacao between(const char *from, const char *to, Cents valor, Rate aliquota)
{
    // Built on within so that value and rate are set the same way; only the states change.
    SimulacaoPrestacao service = within(valor, aliquota);
    service.ufInicio = QLatin1String(from);
    service.ufFim = QLatin1String(to);
    return service;
}

// One hand-worked case: a name for the test's label, the inputs, the top-level group to read, and
// that group's leaves in document order.
struct Row
{
    const char *name;
    SimulacaoRegra rule;
    SimulacaoPrestacao service;
    const char *group;
    QStringList expected;
    // The schema's rates have two decimals: a case beyond that cannot be a CT-e.
    bool schemaValid = true;
};

// Lets GoogleTest print a row by its name in failure messages instead of dumping its bytes.
void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.name;
}

class Preview : public ::testing::TestWithParam<Row>
{};

TEST_P(Preview, CarriesTheGroupWorkedOutByHand)
{
    const Row &row = GetParam();
    const SimulacaoResultado result = simularCTe(row.rule, row.service);
    // Every row is computable, so a finding here means the rule or service was refused.
    EXPECT_TRUE(result.finding.isEmpty()) << result.finding.toStdString();
    // Joined into one string so that a mismatch shows the whole group at once, order included.
    EXPECT_EQ(groupOf(result, QLatin1String(row.group)).join('\n').toStdString(),
              row.expected.join('\n').toStdString());
    // The official schema takes the group as written, or names the field it refuses.
    const std::optional<QString> refused = CteSchema::firstError(result.imp);
    // firstError gives the refused field, or nothing; a row marked schemaValid false must be
    // refused and every other row accepted.
    EXPECT_EQ(refused.has_value(), !row.schemaValid) << refused.value_or("").toStdString();
}

SimulacaoRegra simples()
{
    SimulacaoRegra rule = plainRule(QStringLiteral("00"));
    // Simples overrides the CST: the rule says 00 and the row expects CST 90 inside ICMSSN.
    rule.regimeSimples = true;
    return rule;
}

SimulacaoRegra baseZero(const QString &cst)
{
    SimulacaoRegra rule = plainRule(cst);
    // The base is zero but the rate is kept: ICMS90 writes pICMS 12.00 with vBC and vICMS at 0.00.
    rule.baseCalculoZero = true;
    return rule;
}

SimulacaoPrestacao reduced(SimulacaoPrestacao service, Rate reduction)
{
    // The share taken off the ICMS base, scaled like the rates: 333300 is 33.33%.
    service.reducaoBase = reduction;
    return service;
}

// Rates in the calls are scaled (120000 = 12%, 70000 = 7%, 175000 = 17.5%) and values are in cents
// (123457 = 1234.57). CSTs 40, 41 and 51 write only their CST, inside ICMS45. Half-up rounding
// shows in Icms00: 148.1484 goes to 148.15.
INSTANTIATE_TEST_SUITE_P(
        IcmsGroups,
        Preview,
        ::testing::Values(
                // Simples ticked: ICMSSN with CST 90 whatever the rule's CST.
                Row{"Simples",
                    simples(),
                    within(100000, 120000),
                    "ICMS",
                    {"ICMSSN/CST=90", "ICMSSN/indSN=1"}},
                // 1234.57 × 12% = 148.1484 → 148.15.
                Row{"Icms00",
                    plainRule(),
                    within(123457, 120000),
                    "ICMS",
                    {"ICMS00/CST=00",
                     "ICMS00/vBC=1234.57",
                     "ICMS00/pICMS=12.00",
                     "ICMS00/vICMS=148.15"}},
                // 10.05 × 10% = 1.005 exactly: half up to 1.01.
                Row{"Icms00HalfUp",
                    plainRule(),
                    within(1005, 100000),
                    "ICMS",
                    {"ICMS00/CST=00", "ICMS00/vBC=10.05", "ICMS00/pICMS=10.00", "ICMS00/vICMS=1.01"}},
                // 100.00 × 17.125% = 17.125 → 17.13; the rate keeps its third decimal.
                Row{"Icms00ThreeDecimalRate",
                    plainRule(),
                    within(10000, 171250),
                    "ICMS",
                    {"ICMS00/CST=00",
                     "ICMS00/vBC=100.00",
                     "ICMS00/pICMS=17.125",
                     "ICMS00/vICMS=17.13"},
                    false},
                // 1000.00 × (1 − 33.33%) = 666.70; 666.70 × 7% = 46.669 → 46.67.
                Row{"Icms20",
                    plainRule("20"),
                    reduced(within(100000, 70000), 333300),
                    "ICMS",
                    {"ICMS20/CST=20",
                     "ICMS20/pRedBC=33.33",
                     "ICMS20/vBC=666.70",
                     "ICMS20/pICMS=7.00",
                     "ICMS20/vICMS=46.67"}},
                Row{"Icms45For40", plainRule("40"), within(100000, 120000), "ICMS", {"ICMS45/CST=40"}},
                Row{"Icms45For41", plainRule("41"), within(100000, 120000), "ICMS", {"ICMS45/CST=41"}},
                Row{"Icms45For51", plainRule("51"), within(100000, 120000), "ICMS", {"ICMS45/CST=51"}},
                // 1000.00 × 12% = 120.00 withheld.
                Row{"Icms60",
                    plainRule("60"),
                    within(100000, 120000),
                    "ICMS",
                    {"ICMS60/CST=60",
                     "ICMS60/vBCSTRet=1000.00",
                     "ICMS60/vICMSSTRet=120.00",
                     "ICMS60/pICMSSTRet=12.00"}},
                // 500.00 × (1 − 10%) = 450.00; 450.00 × 17.5% = 78.75.
                Row{"Icms90",
                    plainRule("90"),
                    reduced(within(50000, 175000), 100000),
                    "ICMS",
                    {"ICMS90/CST=90",
                     "ICMS90/pRedBC=10.00",
                     "ICMS90/vBC=450.00",
                     "ICMS90/pICMS=17.50",
                     "ICMS90/vICMS=78.75"}},
                // "Base Cálculo Zero": nothing to tax.
                Row{"Icms90BaseZero",
                    baseZero("90"),
                    within(100000, 120000),
                    "ICMS",
                    {"ICMS90/CST=90", "ICMS90/vBC=0.00", "ICMS90/pICMS=12.00", "ICMS90/vICMS=0.00"}}));

// A rule with ICMS 00 plus the given DIFAL form, internal destination rate and FCP rate; the rows
// pass U for single base and D for double base.
SimulacaoRegra difal(const char *form, Rate internal, Rate fund)
{
    SimulacaoRegra rule = plainRule();
    rule.formaDifal = QLatin1String(form);
    rule.aliquotaInternaDestino = internal;
    rule.fundoPobreza = fund;
    // A 5% reduction that changes none of the expected values: SingleBase still gets (20.5% − 7%)
    // × 1000.00 = 135.00 as if it were absent.
    rule.reducaoInternaDestino = 50000;
    return rule;
}

SimulacaoPrestacao contributor(SimulacaoPrestacao service)
{
    // A taker that is an ICMS contributor pays the difference itself.
    service.tomadorContribuinte = true;
    return service;
}

// Rates are scaled here too: 205000 = 20.5%, 20000 = 2%. The double base divides 1000.00 × (1 −
// 12%) = 880.00 by 1 − 18% = 0.82. vICMSUFIni is 0.00 in every row that has a group.
INSTANTIATE_TEST_SUITE_P(Difal,
                         Preview,
                         ::testing::Values(
                                 // SP → BA: 7%. Single base 1000.00; (20.5% − 7%) × 1000.00 =
                                 // 135.00; 2% × 1000.00 = 20.00.
                                 Row{"SingleBase",
                                     difal("U", 205000, 20000),
                                     between("SP", "BA", 100000, 70000),
                                     "ICMSUFFim",
                                     {"vBCUFFim=1000.00",
                                      "pFCPUFFim=2.00",
                                      "pICMSUFFim=20.50",
                                      "pICMSInter=7.00",
                                      "vFCPUFFim=20.00",
                                      "vICMSUFFim=135.00",
                                      "vICMSUFIni=0.00"}},
                                 // BA → SP: 12%. Base 1000.00 × 0.88 / 0.82 = 1073.1707… → 1073.17;
                                 // 1073.17 × 18% − 1000.00 × 12% = 193.1706 − 120 = 73.1706
                                 // → 73.17; 1073.17 × 2% = 21.4634 → 21.46.
                                 Row{"DoubleBase",
                                     difal("D", 180000, 20000),
                                     between("BA", "SP", 100000, 120000),
                                     "ICMSUFFim",
                                     {"vBCUFFim=1073.17",
                                      "pFCPUFFim=2.00",
                                      "pICMSUFFim=18.00",
                                      "pICMSInter=12.00",
                                      "vFCPUFFim=21.46",
                                      "vICMSUFFim=73.17",
                                      "vICMSUFIni=0.00"}},
                                 // An internal rate under the interstate one leaves the destination
                                 // nothing, not a negative amount.
                                 Row{"InternalBelowInterstate",
                                     difal("U", 40000, 0),
                                     between("SP", "RJ", 100000, 120000),
                                     "ICMSUFFim",
                                     {"vBCUFFim=1000.00",
                                      "pFCPUFFim=0.00",
                                      "pICMSUFFim=4.00",
                                      "pICMSInter=12.00",
                                      "vFCPUFFim=0.00",
                                      "vICMSUFFim=0.00",
                                      "vICMSUFIni=0.00"}},
                                 // A contributor taker pays its own difference: no group.
                                 Row{"ContributorTaker",
                                     difal("U", 205000, 20000),
                                     contributor(between("SP", "BA", 100000, 70000)),
                                     "ICMSUFFim",
                                     {}},
                                 Row{"WithinOneState",
                                     difal("U", 205000, 20000),
                                     within(100000, 180000),
                                     "ICMSUFFim",
                                     {}}));

SimulacaoRegra ibsCbs(
        const QString &cst, bool taxed, bool deferred, Rate reductionIbs, Rate reductionCbs)
{
    // The ICMS CST given here is replaced by 41 on the next line, and 41 keeps ICMS out of the
    // IBS/CBS base.
    SimulacaoRegra rule = plainRule("45");
    rule.cstIcms = QStringLiteral("41");
    SimulacaoRegra::IbsCbs taxes;
    taxes.cst = cst;
    // The classification is the CST followed by 001: 200 gives 200001.
    taxes.classificacao = cst + QStringLiteral("001");
    taxes.tributado = taxed;
    taxes.diferido = deferred;
    taxes.aliquotaUf = 1000;  // 0.1%
    taxes.aliquotaCbs = 9000; // 0.9%
    taxes.reducaoIbs = reductionIbs;
    taxes.reducaoCbs = reductionCbs;
    // Deferred rows defer 30% of each of IBS UF, municipal IBS and CBS. The municipal rate is
    // never set, and the rows show it as 0.00.
    if (deferred)
        taxes.diferimentoUf = taxes.diferimentoMun = taxes.diferimentoCbs = 300000; // 30%
    rule.ibsCbs = taxes;
    return rule;
}

// ICMS 00 at 12%, PIS 1.65%, COFINS 7.6%.
SimulacaoRegra taxedWithPisCofins()
{
    // Starts from taxed IBS/CBS 000, then the next line puts ICMS back to 00 so that the 12% ICMS
    // is deducted too.
    SimulacaoRegra rule = ibsCbs("000", true, false, 0, 0);
    rule.cstIcms = QStringLiteral("00");
    // 16500 = 1.65% and 76000 = 7.6%, giving 16.50 and 76.00 on 1000.00.
    rule.aliquotaPis = 16500;
    rule.aliquotaCofins = 76000;
    return rule;
}

// ICMS 00 at 7% from SP to BA, DIFAL single base at 20.5% with 2% FCP, PIS
// 0.65%, COFINS 3%, IBS and CBS reduced by 60%.
SimulacaoRegra reducedWithEveryDeduction()
{
    // CST 200 with both reductions at 600000, that is 60%, so the effective rates are 40% of 0.1%
    // and of 0.9%.
    SimulacaoRegra rule = ibsCbs("200", true, false, 600000, 600000);
    rule.cstIcms = QStringLiteral("00");
    rule.aliquotaPis = 6500;
    rule.aliquotaCofins = 30000;
    // No DIFAL form is set here, yet the Reduced row deducts 135.00 of DIFAL and 20.00 of FCP.
    rule.aliquotaInternaDestino = 205000;
    rule.fundoPobreza = 20000;
    return rule;
}

SimulacaoPrestacao inYear(SimulacaoPrestacao service, int year)
{
    // A service year; rows without one deduct PIS and COFINS, as the 2026 case of PreviewByYear
    // does.
    service.ano = year;
    return service;
}

// Half-up rounding shows in Taxed: 0.7875 goes to 0.79 and 7.0875 to 7.09. In Reduced the
// municipal pAliqEfet is 0.00 because its rate is 0. NotTaxed writes only the CST and the
// classification, with no gIBSCBS at all.
INSTANTIATE_TEST_SUITE_P(
        IbsCbs,
        Preview,
        ::testing::Values(
                // 1000.00 − 120.00 ICMS − 16.50 PIS − 76.00 COFINS = 787.50;
                // IBS UF 787.50 × 0.1% = 0.7875 → 0.79; CBS 787.50 × 0.9% = 7.0875 → 7.09.
                Row{"Taxed",
                    taxedWithPisCofins(),
                    within(100000, 120000),
                    "IBSCBS",
                    {"CST=000",
                     "cClassTrib=000001",
                     "gIBSCBS/vBC=787.50",
                     "gIBSCBS/gIBSUF/pIBSUF=0.10",
                     "gIBSCBS/gIBSUF/vIBSUF=0.79",
                     "gIBSCBS/gIBSMun/pIBSMun=0.00",
                     "gIBSCBS/gIBSMun/vIBSMun=0.00",
                     "gIBSCBS/vIBS=0.79",
                     "gIBSCBS/gCBS/pCBS=0.90",
                     "gIBSCBS/gCBS/vCBS=7.09"}},
                // 2033: the old taxes are gone from the base: 1000.00 × 0.1% = 1.00, × 0.9% = 9.00.
                Row{"AfterTheTransition",
                    taxedWithPisCofins(),
                    inYear(within(100000, 120000), 2033),
                    "IBSCBS",
                    {"CST=000",
                     "cClassTrib=000001",
                     "gIBSCBS/vBC=1000.00",
                     "gIBSCBS/gIBSUF/pIBSUF=0.10",
                     "gIBSCBS/gIBSUF/vIBSUF=1.00",
                     "gIBSCBS/gIBSMun/pIBSMun=0.00",
                     "gIBSCBS/gIBSMun/vIBSMun=0.00",
                     "gIBSCBS/vIBS=1.00",
                     "gIBSCBS/gCBS/pCBS=0.90",
                     "gIBSCBS/gCBS/vCBS=9.00"}},
                // ICMS 1000.00 × 7% = 70.00; DIFAL (20.5% − 7%) × 1000.00 = 135.00, FCP 20.00;
                // PIS 6.50; COFINS 30.00: base 1000 − 70 − 135 − 20 − 6.50 − 30 = 738.50. Effective
                // rates 0.1% × 0.4 = 0.04% and 0.9% × 0.4 = 0.36%: 738.50 × 0.04% = 0.2954 → 0.30,
                // 738.50 × 0.36% = 2.6586 → 2.66.
                Row{"Reduced",
                    reducedWithEveryDeduction(),
                    between("SP", "BA", 100000, 70000),
                    "IBSCBS",
                    {"CST=200",
                     "cClassTrib=200001",
                     "gIBSCBS/vBC=738.50",
                     "gIBSCBS/gIBSUF/pIBSUF=0.10",
                     "gIBSCBS/gIBSUF/gRed/pRedAliq=60.00",
                     "gIBSCBS/gIBSUF/gRed/pAliqEfet=0.04",
                     "gIBSCBS/gIBSUF/vIBSUF=0.30",
                     "gIBSCBS/gIBSMun/pIBSMun=0.00",
                     "gIBSCBS/gIBSMun/gRed/pRedAliq=60.00",
                     "gIBSCBS/gIBSMun/gRed/pAliqEfet=0.00",
                     "gIBSCBS/gIBSMun/vIBSMun=0.00",
                     "gIBSCBS/vIBS=0.30",
                     "gIBSCBS/gCBS/pCBS=0.90",
                     "gIBSCBS/gCBS/gRed/pRedAliq=60.00",
                     "gIBSCBS/gCBS/gRed/pAliqEfet=0.36",
                     "gIBSCBS/gCBS/vCBS=2.66"}},
                // ICMS 41 leaves the base whole. IBS UF 1000.00 × 0.1% = 1.00, 30% deferred 0.30,
                // due 0.70; CBS 9.00, deferred 2.70, due 6.30.
                Row{"Deferred",
                    ibsCbs("510", true, true, 0, 0),
                    within(100000, 0),
                    "IBSCBS",
                    {"CST=510",
                     "cClassTrib=510001",
                     "gIBSCBS/vBC=1000.00",
                     "gIBSCBS/gIBSUF/pIBSUF=0.10",
                     "gIBSCBS/gIBSUF/gDif/pDif=30.00",
                     "gIBSCBS/gIBSUF/gDif/vDif=0.30",
                     "gIBSCBS/gIBSUF/vIBSUF=0.70",
                     "gIBSCBS/gIBSMun/pIBSMun=0.00",
                     "gIBSCBS/gIBSMun/gDif/pDif=30.00",
                     "gIBSCBS/gIBSMun/gDif/vDif=0.00",
                     "gIBSCBS/gIBSMun/vIBSMun=0.00",
                     "gIBSCBS/vIBS=0.70",
                     "gIBSCBS/gCBS/pCBS=0.90",
                     "gIBSCBS/gCBS/gDif/pDif=30.00",
                     "gIBSCBS/gCBS/gDif/vDif=2.70",
                     "gIBSCBS/gCBS/vCBS=6.30"}},
                Row{"NotTaxed",
                    ibsCbs("410", false, false, 0, 0),
                    within(100000, 0),
                    "IBSCBS",
                    {"CST=410", "cClassTrib=410001"}}));

TEST(PreviewFindings, AnIcmsCstTheCteRefusesGivesTheHealthCheckFindingInsteadOfAGroup)
{
    // Each CST outside 00, 20, 40, 41, 51, 60 and 90 gives the same finding, with its own code,
    // and no XML.
    for (const char *cst : {"10", "30", "70", "101"}) {
        const SimulacaoResultado result = simularCTe(plainRule(cst), within(100000, 120000));
        EXPECT_EQ(result.finding.toStdString(),
                  QStringLiteral(
                          "CST ICMS %1 não aceita no CT-e (aceitas: 00, 20, 40, 41, 51, 60 e 90).")
                          .arg(cst)
                          .toStdString());
        EXPECT_TRUE(result.imp.children.empty());
    }
    // 1000000 is 100%: the double base would divide by 1 − 100% = 0, so a finding replaces the
    // group.
    SimulacaoRegra atHundred = difal("D", 1000000, 0);
    EXPECT_FALSE(simularCTe(atHundred, between("SP", "BA", 100000, 70000)).finding.isEmpty())
            << "a double base over 1 − 100% has no value";
}

// A value the preview cannot take, typed or stored, or an amount the layout
// cannot write: a message where the XML would be, never a number.
struct BadInput
{
    const char *name;
    SimulacaoRegra rule;
    SimulacaoPrestacao service;
    // The exact finding expected, compared as a whole string.
    const char *finding;
};

void PrintTo(const BadInput &row, std::ostream *out)
{
    *out << row.name;
}

class PreviewRefusal : public ::testing::TestWithParam<BadInput>
{};

TEST_P(PreviewRefusal, SaysWhichValueInsteadOfWritingANumber)
{
    const BadInput &row = GetParam();
    const SimulacaoResultado result = simularCTe(row.rule, row.service);
    EXPECT_EQ(result.finding.toStdString(), row.finding);
    // A finding leaves imp without children...
    EXPECT_TRUE(result.imp.children.empty());
    // ...and its indented text empty too.
    EXPECT_TRUE(result.imp.indented().isEmpty());
}

SimulacaoRegra withPis(Rate pis)
{
    SimulacaoRegra rule = plainRule();
    rule.aliquotaPis = pis;
    return rule;
}

// IBS UF and municipal IBS at 100% each, beyond the transition: vIBS is twice the value.
SimulacaoRegra wholeIbs()
{
    SimulacaoRegra rule = ibsCbs("000", true, false, 0, 0);
    // kHundredPercent is 100%, scaled to 1000000.
    rule.ibsCbs->aliquotaUf = rule.ibsCbs->aliquotaMun = kHundredPercent;
    return rule;
}

// kMaxMoney is 9 999 999 999 999,99 in cents, so kMaxMoney + 1 has 14 integer digits, and
// kHundredPercent + 1 is 100.0001%. Service values are named by their screen labels, rule values
// by their stored columns and computed amounts by their element. In DoubleBaseBeyondTheLayout, 1 −
// 99.9999% leaves a divisor of 0.0001%. In IbsSumBeyondTheLayout, vIBSUF and vIBSMun each equal
// the value and fit the layout; only their sum does not.
INSTANTIATE_TEST_SUITE_P(
        OutOfRange,
        PreviewRefusal,
        ::testing::Values(
                BadInput{"ServiceValueOf14Digits",
                         plainRule(),
                         within(kMaxMoney + 1, 120000),
                         "Valor da Prestação fora do intervalo: o CT-e aceita até 13 dígitos "
                         "inteiros e 2 casas decimais."},
                BadInput{"IcmsRateOver100",
                         plainRule(),
                         within(100000, kHundredPercent + 1),
                         "Alíquota ICMS fora do intervalo: a alíquota vai de 0 a 100, com até 4 "
                         "casas decimais."},
                BadInput{"NegativeBaseReduction",
                         plainRule("20"),
                         reduced(within(100000, 120000), -1),
                         "Redução da base % fora do intervalo: a alíquota vai de 0 a 100, com até "
                         "4 casas decimais."},
                // A stored 99999999999999999999 was written as pICMSUFFim -922337203685477.5808.
                BadInput{"StoredDifalRateNoRate",
                         difal("U", -1, 20000),
                         between("SP", "BA", 100000, 70000),
                         "ALIQUOTA_INTERNA_DEST_DIFAL fora do intervalo: a alíquota vai de 0 a "
                         "100, com até 4 casas decimais."},
                // A stored PIS rate of 1e20 made an IBS/CBS base of 9.2·10¹⁵ on 1 000,00.
                BadInput{"StoredPisRateOver100",
                         withPis(kHundredPercent * 10),
                         within(100000, 120000),
                         "ALIQUOTA_PIS fora do intervalo: a alíquota vai de 0 a 100, com até 4 "
                         "casas decimais."},
                BadInput{"ClassificationReductionNoRate",
                         ibsCbs("200", true, false, -1, 0),
                         within(100000, 0),
                         "PERC_REDUCAO_IBS fora do intervalo: a alíquota vai de 0 a 100, com até "
                         "4 casas decimais."},
                // 99.9999% inside: the double base is a million times the value.
                BadInput{"DoubleBaseBeyondTheLayout",
                         difal("D", kHundredPercent - 1, 0),
                         between("BA", "SP", kMaxMoney / 10, 120000),
                         "vBCUFFim fora do intervalo: o CT-e aceita até 13 dígitos inteiros e 2 "
                         "casas decimais."},
                BadInput{"IbsSumBeyondTheLayout",
                         wholeIbs(),
                         inYear(within(kMaxMoney, 0), 2033),
                         "vIBS fora do intervalo: o CT-e aceita até 13 dígitos inteiros e 2 casas "
                         "decimais."}));

TEST(PreviewFindings, TheLargestAmountsStillComputeExactly)
{
    // 9 999 999 999 999,99 at 100% IBS UF only: every value the layout's largest.
    SimulacaoRegra rule = wholeIbs();
    // Municipal IBS is off, so vIBS is vIBSUF alone and stays within the layout.
    rule.ibsCbs->aliquotaMun = 0;
    // 2026: neither deductions (no other taxes) nor the IBS in the document's total.
    const SimulacaoResultado result = simularCTe(rule, inYear(within(kMaxMoney, 0), 2026));
    // 999 999 999 999 999 cents times the scaled 100%, 1 000 000, is about 10^21, beyond qint64's
    // 9.22·10^18, yet the expected amounts are exact to the cent.
    ASSERT_TRUE(result.finding.isEmpty()) << result.finding.toStdString();
    const QStringList group = groupOf(result, QStringLiteral("IBSCBS"));
    // With nothing deducted and a 100% rate, the base, IBS UF and total IBS all equal the value.
    for (const char *value : {"gIBSCBS/vBC=9999999999999.99",
                              "gIBSCBS/gIBSUF/vIBSUF=9999999999999.99",
                              "gIBSCBS/vIBS=9999999999999.99"})
        EXPECT_TRUE(group.contains(QLatin1String(value))) << value;
}

TEST(PreviewFindings, TheReadableSideShowsEachDeductionOfTheBase)
{
    // Every deduction at once, SP to BA at 7%, so that each one appears as its own line.
    const SimulacaoResultado result = simularCTe(reducedWithEveryDeduction(),
                                                 between("SP", "BA", 100000, 70000));
    QStringList shown;
    // Rows read as item | value, in the shown form with dot grouping and a decimal comma.
    for (const SimulacaoLinha &line : result.linhas)
        shown << line.item + " | " + line.valor;
    // Deductions carry a (−) mark. 135,00 is (20.5% − 7%) × 1000, 20,00 is the 2% FCP, and 0,30 is
    // 738.50 × 0.04% rounded. The internal reduction shows 0,00% because this rule sets none, and
    // the line marks it as not applied.
    for (const char *expected :
         {"Valor da Prestação | 1.000,00",
          "(−) ICMS | 70,00",
          "(−) ICMS UF Fim | 135,00",
          "(−) FCP UF Fim | 20,00",
          "(−) PIS | 6,50",
          "(−) COFINS | 30,00",
          "gIBSCBS vBC – Base de cálculo | 738,50",
          "gIBSUF vIBSUF – IBS da UF | 0,30",
          "Alíquota Interna Redução Destino (informativa, não aplicada) | 0,00%"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                 << shown.join('\n').toStdString();
}

TEST(PreviewXml, IsIndentedInTheLayoutsOrder)
{
    // ICMS 00 within SP at 12%: no DIFAL group and no PIS or COFINS elements, though both are
    // deducted from the IBS/CBS base.
    const SimulacaoResultado result = simularCTe(taxedWithPisCofins(), within(100000, 120000));
    // Two spaces per level, groups in the order ICMS, IBSCBS, vTotDFe, and vTotDFe equal to the
    // value since this case adds nothing to the total.
    EXPECT_EQ(result.imp.indented().toStdString(),
              "<imp>\n"
              "  <ICMS>\n"
              "    <ICMS00>\n"
              "      <CST>00</CST>\n"
              "      <vBC>1000.00</vBC>\n"
              "      <pICMS>12.00</pICMS>\n"
              "      <vICMS>120.00</vICMS>\n"
              "    </ICMS00>\n"
              "  </ICMS>\n"
              "  <IBSCBS>\n"
              "    <CST>000</CST>\n"
              "    <cClassTrib>000001</cClassTrib>\n"
              "    <gIBSCBS>\n"
              "      <vBC>787.50</vBC>\n"
              "      <gIBSUF>\n"
              "        <pIBSUF>0.10</pIBSUF>\n"
              "        <vIBSUF>0.79</vIBSUF>\n"
              "      </gIBSUF>\n"
              "      <gIBSMun>\n"
              "        <pIBSMun>0.00</pIBSMun>\n"
              "        <vIBSMun>0.00</vIBSMun>\n"
              "      </gIBSMun>\n"
              "      <vIBS>0.79</vIBS>\n"
              "      <gCBS>\n"
              "        <pCBS>0.90</pCBS>\n"
              "        <vCBS>7.09</vCBS>\n"
              "      </gCBS>\n"
              "    </gIBSCBS>\n"
              "  </IBSCBS>\n"
              "  <vTotDFe>1000.00</vTotDFe>\n"
              "</imp>");
}

// The same rule and service issued in 2026 and in 2027: PIS and COFINS leave
// the base only in 2026, and from 2027 the total adds the IBS and the CBS.
TEST(PreviewByYear, DeductionsAndTheDocumentTotalFollowTheIssueYear)
{
    const struct
    {
        int year;
        const char *base;
        const char *ibs;
        const char *cbs;
        const char *total;
        bool pisCofinsLine;
    } cases[] = {
            // 1000.00 − 120.00 − 16.50 − 76.00 = 787.50; 0.79 and 7.09; total vTPrest.
            {2026, "787.50", "0.79", "7.09", "1000.00", false},
            // 1000.00 − 120.00 = 880.00; 0.88 and 7.92; 1000.00 + 0.88 + 7.92 = 1008.80.
            {2027, "880.00", "0.88", "7.92", "1008.80", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.year);
        // The same rule and value each year; only ano changes.
        const SimulacaoResultado result = simularCTe(taxedWithPisCofins(),
                                                     inYear(within(100000, 120000), c.year));
        ASSERT_TRUE(result.finding.isEmpty()) << result.finding.toStdString();
        const QStringList ibsCbs = groupOf(result, QStringLiteral("IBSCBS"));
        // 2027: 880.00 × 0.1% = 0.88 and 880.00 × 0.9% = 7.92.
        EXPECT_TRUE(ibsCbs.contains(QStringLiteral("gIBSCBS/vBC=") + c.base));
        EXPECT_TRUE(ibsCbs.contains(QStringLiteral("gIBSCBS/vIBS=") + c.ibs));
        EXPECT_TRUE(ibsCbs.contains(QStringLiteral("gIBSCBS/gCBS/vCBS=") + c.cbs));
        // vTotDFe is the last element of imp in either year.
        EXPECT_EQ(result.imp.children.back().name, "vTotDFe");
        EXPECT_EQ(result.imp.children.back().value, c.total);
        QStringList items;
        for (const SimulacaoLinha &line : result.linhas)
            items << line.item;
        // The 2026 list has the (−) PIS line; from 2027 a line says instead that PIS and COFINS no
        // longer leave the base.
        EXPECT_EQ(items.contains("(−) PIS"), !c.pisCofinsLine);
        EXPECT_EQ(items.contains("PIS e COFINS extintos a partir de 2027: não saem da base"),
                  c.pisCofinsLine);
        // Both years must pass the schema; otherwise the error prints in place of 'valid'.
        EXPECT_EQ(CteSchema::firstError(result.imp).value_or("valid").toStdString(), "valid");
    }
}

// What the group cannot be right with is said beside it, never silently.
TEST(PreviewWarnings, ATaxedIcmsWithoutRateAndACfopThatDoesNotFitTheStates)
{
    // An ICMS-only rule with the given CST and CFOP.
    const auto rule = [](const char *cst, const char *cfop) {
        SimulacaoRegra made = plainRule(QLatin1String(cst));
        made.cfop = QLatin1String(cfop);
        return made;
    };
    // CST 40 is exempt, so an empty rate warns of nothing there. The CFOP warnings compare 5353,
    // 6353 and 7358 with the states where the service starts and ends; a CFOP that fits gives no
    // warning.
    const struct
    {
        const char *name;
        SimulacaoRegra rule;
        SimulacaoPrestacao service;
        QStringList warnings;
    } cases[] = {
            {"taxed, rate and CFOP fit", rule("00", "5353"), within(100000, 120000), {}},
            {"taxed without rate",
             rule("00", "5353"),
             within(100000, 0),
             {"O CST 00 do ICMS é tributado, mas a alíquota do ICMS está vazia: o ICMS sai "
              "zerado."}},
            {"exempt without rate", rule("40", "5353"), within(100000, 0), {}},
            {"in-state CFOP between states",
             rule("00", "5353"),
             between("SP", "BA", 100000, 70000),
             {"O CFOP 5353 é de prestação dentro do estado, mas a prestação vai de SP para BA."}},
            {"interstate CFOP within the state",
             rule("40", "6353"),
             within(100000, 0),
             {"O CFOP 6353 é de prestação entre estados, mas a prestação começa e termina em SP."}},
            {"interstate CFOP between states",
             rule("40", "6353"),
             between("SP", "BA", 100000, 0),
             {}},
            {"CFOP abroad",
             rule("40", "7358"),
             between("SP", "BA", 100000, 0),
             {"O CFOP 7358 é de prestação para o exterior, mas a prestação termina em BA."}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const SimulacaoResultado result = simularCTe(c.rule, c.service);
        ASSERT_TRUE(result.finding.isEmpty()) << result.finding.toStdString();
        // Exactly the expected warnings, in their order, and nothing else.
        EXPECT_EQ(QStringList(result.avisos.begin(), result.avisos.end()), c.warnings);
        int lines = 0;
        for (const SimulacaoLinha &line : result.linhas)
            lines += line.item == "Aviso" && c.warnings.contains(line.calculo);
        EXPECT_EQ(lines, c.warnings.size());
    }
}

// A value the schema refuses is named with the path of its element.
TEST(PreviewSchema, ARateWithOneDecimalIsReportedWithItsPath)
{
    // Not const, because the test edits the computed tree.
    SimulacaoResultado result = simularCTe(taxedWithPisCofins(), within(100000, 120000));
    XmlElement *rate = &result.imp;
    // Walks down one name per level. The break ends only the inner search, so a missing name
    // leaves rate on its parent, which the assert on the final name catches.
    for (const char *name : {"IBSCBS", "gIBSCBS", "gIBSUF", "pIBSUF"})
        for (XmlElement &child : rate->children)
            if (child.name == QLatin1String(name)) {
                rate = &child;
                break;
            }
    ASSERT_EQ(rate->name, "pIBSUF");
    // One decimal, where the schema's rates take two.
    rate->value = QStringLiteral("0.1");
    const std::optional<QString> error = CteSchema::firstError(result.imp);
    ASSERT_TRUE(error.has_value());
    // The error starts with the element's path from imp and quotes the refused value.
    EXPECT_TRUE(error->startsWith("/imp/IBSCBS/gIBSCBS/gIBSUF/pIBSUF: ")) << error->toStdString();
    EXPECT_TRUE(error->contains("'0.1'")) << error->toStdString();
}

TEST(SenateRate, SevenFromTheSouthAndSoutheastButEsToTheOthersTwelveOtherwise)
{
    // SP to SP has no interstate rate. ES receives 7% from SP but sends at 12%, and pairs within
    // the south and southeast, such as SP–RJ and PR–SC, take 12%.
    const struct
    {
        const char *from;
        const char *to;
        std::optional<Rate> rate;
    } pairs[] = {{"SP", "BA", 70000},
                 {"SP", "ES", 70000},
                 {"RS", "AM", 70000},
                 {"MG", "DF", 70000},
                 {"ES", "SP", 120000},
                 {"SP", "RJ", 120000},
                 {"BA", "SP", 120000},
                 {"PR", "SC", 120000},
                 {"ES", "BA", 120000},
                 {"SP", "SP", std::nullopt}};
    for (const auto &pair : pairs)
        EXPECT_EQ(senateInterstateRate(pair.from, pair.to), pair.rate)
                << pair.from << " → " << pair.to;
    // brazilianStates holds 27 entries.
    EXPECT_EQ(brazilianStates().size(), 27);
}

TEST(PreviewAmounts, ReadAndWriteExactly)
{
    // parseScaled reads typed text into an integer scaled by 10^decimals, or refuses it. 12,345 at
    // 2 decimals is refused, not rounded. 1.000 reads as a thousand, while 0.125 and 7.6 read as
    // decimals.
    const struct
    {
        const char *text;
        int decimals;
        std::optional<qint64> scaled;
    } typed[] = {{"1.234,56", 2, 123456},
                 {"1234,5", 2, 123450},
                 {"1000", 2, 100000},
                 {"12,345", 2, std::nullopt},
                 {"17,125", 4, 171250},
                 {"1.23,4", 2, std::nullopt},
                 {"", 2, std::nullopt},
                 {"abc", 2, std::nullopt},
                 {"-5", 2, std::nullopt},
                 {"1.000.000,50", 2, 100000050},
                 {"1.000", 2, 100000},
                 {"7.6", 4, 76000}, // a point that groups nothing is the decimal separator
                 {"0.125", 4, 1250},
                 {"9.999.999.999.999,99", 2, kMaxMoney},
                 {"1e18", 2, std::nullopt},
                 {"1E5", 2, std::nullopt},
                 {"1,5e2", 2, std::nullopt},
                 {"0x10", 2, std::nullopt},
                 {"1,2,3", 2, std::nullopt},
                 {"1.000.00", 2, std::nullopt},
                 {"1 000", 2, std::nullopt},
                 {"99999999999999999999", 4, std::numeric_limits<qint64>::max()}};
    // Exponents, hex, a second comma, a misplaced group and a space are refused, as is a minus
    // sign. Twenty nines at 4 decimals is not refused: it saturates at qint64's maximum.
    for (const auto &entry : typed)
        EXPECT_EQ(parseScaled(entry.text, entry.decimals), entry.scaled) << entry.text;
    // What the database holds, read as a rate or refused.
    const struct
    {
        // rateOf reads a stored percent as a Rate: 0 to 100 with up to 4 decimals. 12.34567 has
        // five decimals and is refused, as are NaN and infinity.
        double stored;
        std::optional<Rate> rate;
    } stored[] = {{17.125, 171250},
                  {100, kHundredPercent},
                  {0, 0},
                  {1e20, std::nullopt},
                  {99999999999999999999.0, std::nullopt},
                  {100.0001, std::nullopt},
                  {-0.5, std::nullopt},
                  {12.34567, std::nullopt},
                  {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
                  {std::numeric_limits<double>::infinity(), std::nullopt}};
    for (const auto &entry : stored)
        EXPECT_EQ(rateOf(entry.stored), entry.rate) << entry.stored;
    // xmlRate writes at least two decimals and keeps a third or fourth when set: 171250 gives
    // 17.125 and 400 gives 0.04.
    EXPECT_EQ(xmlRate(171250), "17.125");
    EXPECT_EQ(xmlRate(400), "0.04");
    // Shown forms group with dots and use a decimal comma: 123456789 cents is 1.234.567,89.
    EXPECT_EQ(shownMoney(123456789), "1.234.567,89");
    EXPECT_EQ(shownRate(205000), "20,50%");
    // 0.9 has no exact binary form, yet it reads as exactly 9000.
    EXPECT_EQ(rateOf(0.9), 9000);
}

TEST(PreviewObservation, KeepsOnlyTheMessagesOfItsCase)
{
    // Each <<mark>> pair encloses the text of one case, and each <field> names a value to fill in.
    const QString observation = QStringLiteral(
            "Frete <sub_razao_social> CNPJ <sub_cnpj>.<<frota_mensagem>> Frota "
            "própria.<<frota_mensagem>>"
            "<<sub_mensagem>> Subcontratado <sub_placa>/<sub_placa_uf>.<<sub_mensagem>>"
            "<<sub_mensagem_pessoa_fisica>> PF.<<sub_mensagem_pessoa_fisica>>"
            "<<sub_mensagem_pessoa_juridica>> PJ.<<sub_mensagem_pessoa_juridica>>"
            "<<subcontratante_mensagem>> Para "
            "<subcontratante_razao_social><<subcontratante_mensagem>>");
    // renderObservation takes no data, so the filled values come from the function itself.
    const QString start = QStringLiteral(
            "Frete Transportadora Exemplo Ltda CNPJ 11.222.333/0001-81.");
    const struct
    {
        ObservationCase kind;
        QString rendered;
    } cases[] = {{ObservationCase::Frota, start + " Frota própria."},
                 {ObservationCase::SubcontratadoPF, start + " Subcontratado ABC1D23/PR. PF."},
                 {ObservationCase::SubcontratadoPJ, start + " Subcontratado ABC1D23/PR. PJ."},
                 {ObservationCase::Subcontratante, start + " Para Logística Contratante S.A."}};
    // Each case keeps only its own pairs: the subcontracted cases keep sub_mensagem plus the PF or
    // PJ pair, and every other pair is dropped with its text. In the check below, the lone
    // sub_mensagem mark drops while the B outside any pair stays.
    for (const auto &entry : cases)
        EXPECT_EQ(renderObservation(observation, entry.kind).toStdString(),
                  entry.rendered.toStdString());
    // A mark without its pair goes alone; an unknown field stays for the user to see.
    EXPECT_EQ(renderObservation("A<<sub_mensagem>>B <outro> <<outra>>", ObservationCase::Frota)
                      .toStdString(),
              "AB <outro> <<outra>>");
}

} // namespace
