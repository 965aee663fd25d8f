/*
 * Tests RegraCTeBeforePost::run, the check made on a CTe rule row before it is posted, on a
 * RuleRowFixture that supplies a valid rule row, its fields and the form's edit controls. Each
 * StepCase breaks the valid row in one way and states the message expected, the control that
 * should hold the focus afterwards and, optionally, the control focused beforehand. run reports a
 * failure by throwing SilentAbort, and a ModalAnswerer records the texts of any message boxes
 * shown. A last test checks what run writes into a row that passes.
 */
#include "cte_rules/rule/regractebeforepost.h"
#include "db/field.h"
#include "framework/core/actionguard.h"
#include "modalanswerer.h"
#include "rulerowfixture.h"

#include <QApplication>

#include <functional>
#include <ostream>

using korva::cte_rules::RegraCTeBeforePost;

namespace {

struct StepCase
{
    // Used both by PrintTo and as the generated test name, so each case needs a unique name that
    // is a valid identifier.
    const char *name;
    std::function<void(RuleRowFixture &)> prepare; // row and controls
    const char *focusedBefore;                     // control holding the focus, or null
    QString message;                               // empty: the check passes
    const char *focusedAfter;                      // null: wherever it was
};

// Names the case in test listings instead of its bytes.
void PrintTo(const StepCase &c, std::ostream *out)
{
    *out << c.name;
}

class BeforePostStep : public RuleRowFixture, public ::testing::WithParamInterface<StepCase>
{};

// Every case starts from insertValidRule, so the only failure is the one its prepare step
// introduces.
TEST_P(BeforePostStep, StopsAtTheFirstFailureWithItsMessageAndFocus)
{
    const StepCase &c = GetParam();
    insertValidRule();
    c.prepare(*this);
    // With no control named, the focus starts in edtAliquotaFundoPobreza, which is also where a
    // case with a null focusedAfter expects it to stay.
    QWidget *before = edit(c.focusedBefore ? c.focusedBefore : "edtAliquotaFundoPobreza");
    before->setFocus();
    // Confirms the focus really moved before run; otherwise the focus checks at the end would
    // compare against a control that never held it.
    ASSERT_EQ(QApplication::focusWidget(), before);

    // Created before run so that every message box shown during the check is captured and
    // answered.
    ModalAnswerer answerer;
    bool aborted = false;
    try {
        // Only SilentAbort counts as a failed check; any other exception fails the test itself.
        RegraCTeBeforePost::run(m_rules, m_form);
    } catch (const korva::framework::SilentAbort &) {
        aborted = true;
    }
    // A passing case must neither abort nor show any message.
    if (c.message.isEmpty()) {
        EXPECT_FALSE(aborted);
        EXPECT_TRUE(answerer.texts().isEmpty()) << answerer.texts().join('|').toStdString();
        return;
    }
    EXPECT_TRUE(aborted);
    // "-" means the check must abort without showing anything, as when the faulty control already
    // holds the focus.
    if (c.message == QLatin1String("-"))
        EXPECT_TRUE(answerer.texts().isEmpty()) << answerer.texts().join('|').toStdString();
    else
        EXPECT_EQ(answerer.texts(), QStringList{c.message});
    // A null focusedAfter means the check must leave the focus where it was before run.
    QWidget *expected = c.focusedAfter ? edit(c.focusedAfter) : before;
    EXPECT_EQ(m_form.focusWidget(), expected);
}

// Prepare step for the valid case; it leaves the row exactly as insertValidRule made it.
void none(RuleRowFixture &) {}

const QString kDescricao = QStringLiteral(
        "ATENÇÃO! É necessário informar a Descrição, por favor verifique.");

INSTANTIATE_TEST_SUITE_P(
        Steps,
        BeforePostStep,
        ::testing::Values(
                StepCase{"ValidRulePasses", none, nullptr, {}, nullptr},
                StepCase{"BlankDescriptionFailsFirst",
                         [](RuleRowFixture &f) {
                             // A description of spaces only counts as blank. The three other
                             // required fields are cleared too, yet only the description message
                             // is expected, which shows the checks run in order and stop at the
                             // first failure.
                             f.field("DESCRICAO").setAsString("   ");
                             f.field("SITUACAO_TRIBUTARIA_ICMS").Clear();
                             f.field("CFOP").Clear();
                             f.field("SITUACAO_TRIBUTARIA_PIS_COFINS").Clear();
                         },
                         nullptr,
                         kDescricao,
                         "edtDescricao"},
                StepCase{"Step2MissingIcms",
                         [](RuleRowFixture &f) { f.field("SITUACAO_TRIBUTARIA_ICMS").Clear(); },
                         nullptr,
                         QStringLiteral(
                                 "ATENÇÃO! É necessário informar a Situação Tributária do ICMS "
                                 "de  Saída, por favor verifique."),
                         "edtSitTritutaria"},
                StepCase{"Step3InvalidIcmsElsewhere",
                         [](RuleRowFixture &f) {
                             // "999" matches no ICMS CST, so the check fails here even though the
                             // field is filled in.
                             f.field("SITUACAO_TRIBUTARIA_ICMS").setAsString("999");
                         },
                         nullptr,
                         QStringLiteral("Situação Tributária do ICMS inválida ou não cadastrada."),
                         "edtSitTritutaria"},
                StepCase{"Step3InvalidIcmsFocusedSaysNothing",
                         [](RuleRowFixture &f) {
                             // The same invalid value, but with the focus already in
                             // edtSitTritutaria the check aborts without any message.
                             f.field("SITUACAO_TRIBUTARIA_ICMS").setAsString("999");
                         },
                         "edtSitTritutaria",
                         QStringLiteral("-"),
                         "edtSitTritutaria"},
                StepCase{"Step4MissingCfop",
                         [](RuleRowFixture &f) { f.field("CFOP").Clear(); },
                         nullptr,
                         QStringLiteral(
                                 "ATENÇÃO! É necessário informar o CFOP, por favor verifique."),
                         "edtCfop"},
                StepCase{"Step5EntryCfop",
                         [](RuleRowFixture &f) { f.field("CFOP").setAsString("1102"); },
                         nullptr,
                         QStringLiteral("Natureza de Operação inválida ou não cadastrada."),
                         "edtCfop"},
                StepCase{"Step6MissingPis",
                         [](RuleRowFixture &f) {
                             f.field("SITUACAO_TRIBUTARIA_PIS_COFINS").Clear();
                         },
                         nullptr,
                         QStringLiteral("ATENÇÃO! É necessário informar a Situação Tributária do "
                                        "PIS/COFINS de Saída, por favor verifique."),
                         "edtSitTribPis"},
                StepCase{"Step7EntryPisOnIssuingSide",
                         [](RuleRowFixture &f) {
                             // "50" is refused for the issuing PIS/COFINS, yet Step14CofinsMissing
                             // accepts it on the entry side and fails later, at the COFINS rate.
                             f.field("SITUACAO_TRIBUTARIA_PIS_COFINS").setAsString("50");
                         },
                         nullptr,
                         QStringLiteral(
                                 "Situação Tributária PIS/COFINS inválida ou não cadastrada."),
                         "edtSitTribPis"},
                StepCase{"Step8InvalidEntryIcms",
                         [](RuleRowFixture &f) {
                             f.field("ENT_SIT_TRIBUTARIA_ICMS").setAsString("999");
                         },
                         nullptr,
                         QStringLiteral("Situação Tributária ICMS inválida ou não cadastrada."),
                         "edtCstIcms"},
                StepCase{"Step9TaxedEntryIcmsWithoutRate",
                         [](RuleRowFixture &f) {
                             // "00" without an entry ICMS rate fails at the rate, so this CST
                             // requires ENTRADA_ALIQUOTA_ICMS.
                             f.field("ENT_SIT_TRIBUTARIA_ICMS").setAsString("00");
                         },
                         nullptr,
                         QStringLiteral("A Alíquota do ICMS de Entrada precisa ser informada."),
                         "edtAlqIcms"},
                StepCase{"Step9ExemptEntryIcmsReadOnlyPasses",
                         [](RuleRowFixture &f) {
                             // With CST "40" and both the rate and reduction controls read-only,
                             // the row passes without those values.
                             f.field("ENT_SIT_TRIBUTARIA_ICMS").setAsString("40");
                             f.edit("edtAlqIcms")->setReadOnly(true);
                             f.edit("edtReducaoIcms")->setReadOnly(true);
                         },
                         nullptr,
                         {},
                         nullptr},
                StepCase{"Step10ReductionMissing",
                         [](RuleRowFixture &f) {
                             // The rate is set here so that the check gets past step 9 and stops
                             // at the missing reduction.
                             f.field("ENT_SIT_TRIBUTARIA_ICMS").setAsString("20");
                             f.field("ENTRADA_ALIQUOTA_ICMS").setAsFloat(12);
                         },
                         nullptr,
                         QStringLiteral("A Redução do ICMS de Entrada precisa ser informado."),
                         "edtReducaoIcms"},
                StepCase{"Step11InvalidEntryIpi",
                         [](RuleRowFixture &f) {
                             f.field("ENT_SIT_TRIBUTARIA_IPI").setAsString("99");
                         },
                         nullptr,
                         QStringLiteral("Situação Tributária IPI inválida ou não cadastrada."),
                         "edtCstIpi"},
                StepCase{"Step12IpiRateMissing",
                         [](RuleRowFixture &f) {
                             f.field("ENT_SIT_TRIBUTARIA_IPI").setAsString("00");
                         },
                         nullptr,
                         QStringLiteral("A Alíquota do IPI de Entrada precisa ser informada."),
                         "edtAlqIpi"},
                StepCase{"Step13IssuingPisOnEntrySide",
                         [](RuleRowFixture &f) {
                             // "01" is refused on the entry side.
                             f.field("ENT_SIT_TRIBUTARIA_PIS_COFINS").setAsString("01");
                         },
                         nullptr,
                         QStringLiteral(
                                 "Situação Tributária Pis/Cofins inválida ou não cadastrada."),
                         "edtCstPisCofins"},
                StepCase{"Step14CofinsMissing",
                         [](RuleRowFixture &f) {
                             f.field("ENT_SIT_TRIBUTARIA_PIS_COFINS").setAsString("50");
                             // Only the PIS rate is set, so the check reaches the missing COFINS
                             // rate; its message still moves the focus to edtAlqPis.
                             f.field("ENTRADA_ALIQUOTA_PIS").setAsFloat(1.65);
                         },
                         nullptr,
                         QStringLiteral("As Alíquotas de PIS/COFINS de Entrada precisam ser "
                                        "informadas."),
                         "edtAlqPis"},
                StepCase{"Step15DeductionWithoutInstruction",
                         [](RuleRowFixture &f) {
                             // The focus starts in edtCfop and focusedAfter is null, so this
                             // failure must leave the focus where it was.
                             f.field("DEDUZIR_VALOR_ICMS_RECEBER").setAsInteger(1);
                         },
                         "edtCfop",
                         QStringLiteral("Instrução de Cobranca precisa ser informada."),
                         nullptr},
                StepCase{"Step16Above100",
                         [](RuleRowFixture &f) {
                             // 100.01 fails while Step16Exactly100Passes accepts 100, so the upper
                             // bound is inclusive.
                             f.field("ALIQUOTA_INTERNA_DEST_DIFAL").setAsFloat(100.01);
                         },
                         nullptr,
                         QStringLiteral(
                                 "O valor do campo alíquota interna destino deve ser entre 0 e "
                                 "100!"),
                         "edtAliquotaInternaDestino"},
                StepCase{"Step16Exactly100Passes",
                         [](RuleRowFixture &f) {
                             f.field("ALIQUOTA_INTERNA_DEST_DIFAL").setAsFloat(100);
                         },
                         nullptr,
                         {},
                         nullptr},
                StepCase{"Step17BelowZero",
                         [](RuleRowFixture &f) {
                             // -0.01 fails, so the lower bound is 0.
                             f.field("ALIQ_INT_REDUCAO_DEST_DIFAL").setAsFloat(-0.01);
                         },
                         nullptr,
                         QStringLiteral(
                                 "O valor do campo alíquota interna redução destino deve ser "
                                 "entre 0 e 100!"),
                         "edtAliquotaInternaReducaoDestino"},
                StepCase{"Step18Above100",
                         [](RuleRowFixture &f) {
                             // 101 fails, while the following case shows that an empty value
                             // passes this range check.
                             f.field("ALIQUOTA_FUNDO_POBREZA_DIFAL").setAsFloat(101);
                         },
                         nullptr,
                         QStringLiteral(
                                 "O valor do campo alíquota fundo pobreza deve ser entre 0 e "
                                 "100!"),
                         "edtAliquotaFundoPobreza"},
                StepCase{"Step18EmptyPasses",
                         [](RuleRowFixture &f) { f.field("ALIQUOTA_FUNDO_POBREZA_DIFAL").Clear(); },
                         nullptr,
                         {},
                         nullptr}),
        [](const ::testing::TestParamInfo<StepCase> &testInfo) {
            // gtest uses this as the parameter name in test listings and filters.
            return std::string(testInfo.param.name);
        });

// Plain fixture for checks on what a passing run changes in the row.
class BeforePostCompletion : public RuleRowFixture
{};

TEST_F(BeforePostCompletion, PassingRuleGetsRegimeTextAndZeroIssuingRates)
{
    insertValidRule();
    // The issuing PIS and COFINS rates are cleared so the test can show that a passing run fills
    // them with 0.
    field("ALIQUOTA_PIS").Clear();
    field("ALIQUOTA_COFINS").Clear();
    RegraCTeBeforePost::run(m_rules, m_form);
    EXPECT_EQ(field("DESC_REGIME_SIMPLES_ICMS").AsString(), QStringLiteral("Sim"));
    EXPECT_FALSE(field("ALIQUOTA_PIS").IsNull());
    EXPECT_DOUBLE_EQ(field("ALIQUOTA_COFINS").AsFloat(), 0);

    // Rerunning on the same row with regime 0 must overwrite the description from the first run.
    field("REGIME_SIMPLES_ICMS").setAsInteger(0);
    RegraCTeBeforePost::run(m_rules, m_form);
    EXPECT_EQ(field("DESC_REGIME_SIMPLES_ICMS").AsString(), QStringLiteral("Não"));
}

} // namespace
