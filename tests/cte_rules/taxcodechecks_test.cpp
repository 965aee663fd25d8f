/*
 * Exercises the tax-situation checks of TaxCodeChecks against a rule row built by RuleRowFixture.
 * Each test sets field values, runs a verification method with a situation code and a side, or
 * calls ExitCheck with an edit name. It then checks whether the matching line edits are read-only
 * and whether their bound fields were zeroed or left alone. SetUp inserts a valid rule and binds
 * the checks to that row before any test body runs. ModalAnswerer records the message-box texts
 * raised on the error paths.
 */
#include "cte_rules/list/taxcodechecks.h"
#include "db/field.h"
#include "modalanswerer.h"
#include "rulerowfixture.h"

#include <QApplication>

#include <ostream>

using korva::cte_rules::TaxCodeChecks;

namespace {

class TaxCodeChecksTest : public RuleRowFixture
{
protected:
    void SetUp() override
    {
        RuleRowFixture::SetUp();
        insertValidRule();
        // Called only after the base SetUp and insertValidRule, so the checks are bound to a row
        // that already holds the valid rule.
        m_checks.setRow(&m_rules);
    }

    // Rates start at a non-zero value so that closing them shows.
    void fillRates(const std::initializer_list<const char *> &names)
    {
        // The 7.5 value makes an open field read 7.5 afterwards and a closed one read 0.0.
        for (const char *name : names)
            field(name).setAsFloat(7.5);
    }

    // Members are built after the base fixture, so m_form already exists when the checks are
    // constructed with it.
    TaxCodeChecks m_checks{m_form};
};

// One parameter row: the side, the situation code, and whether the rate and reduction edits are
// expected to be editable afterwards.
struct IcmsCase
{
    const char *side;
    const char *code;
    bool rateOpen;
    bool reductionOpen;
};

// Names the case in test listings instead of its bytes.
void PrintTo(const IcmsCase &c, std::ostream *out)
{
    *out << c.side << ' ' << (*c.code ? c.code : "(empty)");
}

class IcmsRateRule : public TaxCodeChecksTest, public ::testing::WithParamInterface<IcmsCase>
{};

TEST_P(IcmsRateRule, OpensRateByTypeAndReductionOnlyForReductionType3)
{
    const IcmsCase c = GetParam();
    // Any side other than "D", including "X", is checked against the outside ("FORA") fields and
    // edits.
    const bool within = QLatin1String(c.side) == QLatin1String("D");
    const char *rateField = within ? "ENTRADA_ALIQUOTA_ICMS" : "ENT_ALIQ_ICMS_FORA";
    const char *reductionField = within ? "ENTRADA_REDUCAO_ICMS" : "ENT_REDUCAO_FORA";
    fillRates({rateField, reductionField});

    m_checks.verifica_situacao_icms_entrada(QLatin1String(c.code), QLatin1String(c.side));

    QLineEdit *rate = edit(within ? "edtAlqIcms" : "DBEditAliqICMSFORA");
    QLineEdit *reduction = edit(within ? "edtReducaoIcms" : "DBEditReducaoICMSFORA");
    // Editability is compared as the negation of read-only, so a true expectation means the edit
    // accepted input.
    EXPECT_EQ(!rate->isReadOnly(), c.rateOpen);
    EXPECT_EQ(!reduction->isReadOnly(), c.reductionOpen);
    EXPECT_DOUBLE_EQ(field(rateField).AsFloat(), c.rateOpen ? 7.5 : 0.0);
    EXPECT_DOUBLE_EQ(field(reductionField).AsFloat(), c.reductionOpen ? 7.5 : 0.0);
    // A closed reduction is set to zero rather than cleared, so the field is never left null.
    EXPECT_FALSE(field(reductionField).IsNull());
}

// Code 20 opens both fields, 00 only the rate, and 40, 90, empty and 999 neither. The "X" side
// with 40 also expects both closed.
INSTANTIATE_TEST_SUITE_P(Sides,
                         IcmsRateRule,
                         ::testing::Values(IcmsCase{"D", "20", true, true},   // type 1, reduction 3
                                           IcmsCase{"D", "00", true, false},  // type 1
                                           IcmsCase{"D", "40", false, false}, // type 2
                                           IcmsCase{"D", "90", false, false}, // type 3
                                           IcmsCase{"D", "", false, false},
                                           IcmsCase{"D", "999", false, false},
                                           IcmsCase{"F", "20", true, true},
                                           IcmsCase{"F", "00", true, false},
                                           IcmsCase{"X", "40", false, false}),
                         [](const ::testing::TestParamInfo<IcmsCase> &testInfo) {
                             // Builds names such as "D_20" or "F_00". An empty code becomes
                             // "D_empty" so that no name ends in a bare underscore.
                             return std::string(testInfo.param.side) + "_"
                                    + (*testInfo.param.code ? testInfo.param.code : "empty");
                         });

// With a filled rate, code 20 keeps both values (see the parameter cases). Starting from a null
// rate, both rate and reduction end at 0, and the rate edit stays open.
TEST_F(TaxCodeChecksTest, TaxedIcmsOnAnEmptyRateZeroesRateAndReductionAndKeepsRateOpen)
{
    field("ENTRADA_ALIQUOTA_ICMS").Clear();
    field("ENTRADA_REDUCAO_ICMS").setAsFloat(3);
    m_checks.verifica_situacao_icms_entrada("20", "D");
    EXPECT_FALSE(edit("edtAlqIcms")->isReadOnly());
    EXPECT_FALSE(field("ENTRADA_ALIQUOTA_ICMS").IsNull());
    EXPECT_DOUBLE_EQ(field("ENTRADA_ALIQUOTA_ICMS").AsFloat(), 0);
    EXPECT_DOUBLE_EQ(field("ENTRADA_REDUCAO_ICMS").AsFloat(), 0);
}

// 73 is an entry PIS/COFINS situation of type 1 taxed at rate zero; 04 an
// issuing one of the same kind; 70 is of type 3.
TEST_F(TaxCodeChecksTest, ZeroRateFlagClosesOnlyTheInStateEntryPisCofins)
{
    fillRates({"ENTRADA_ALIQUOTA_PIS",
               "ENTRADA_ALIQUOTA_COFINS",
               "ENT_ALIQ_PIS_FORA",
               "ENT_ALIQ_COFINS_FORA",
               "ALIQUOTA_PIS",
               "ALIQUOTA_COFINS"});
    // The entry check with 73 on the in-state side closes both PIS and COFINS rate edits and
    // zeroes the fields.
    m_checks.verifica_situacao_pis_cofins_entrada("73", "D");
    EXPECT_TRUE(edit("edtAlqPis")->isReadOnly());
    EXPECT_TRUE(edit("edtAlqCofins")->isReadOnly());
    EXPECT_DOUBLE_EQ(field("ENTRADA_ALIQUOTA_COFINS").AsFloat(), 0);

    // The issuing check with the same 73 on the outside side leaves the outside PIS edit open and
    // keeps 7.5.
    m_checks.verifica_situacao_pis_cofins("73", "F");
    EXPECT_FALSE(edit("DBEditAliqPISFora")->isReadOnly());
    EXPECT_DOUBLE_EQ(field("ENT_ALIQ_PIS_FORA").AsFloat(), 7.5);

    // Code 04 through the issuing check in-state leaves its rate open.
    m_checks.verifica_situacao_pis_cofins("04", "D");
    EXPECT_FALSE(edit("edtAliquotaPis")->isReadOnly());
    EXPECT_DOUBLE_EQ(field("ALIQUOTA_COFINS").AsFloat(), 7.5);

    // A type-3 code closes the outside COFINS edit and zeroes its field.
    m_checks.verifica_situacao_pis_cofins("70", "F");
    EXPECT_TRUE(edit("DBEditAliqCofinsFora")->isReadOnly());
    EXPECT_DOUBLE_EQ(field("ENT_ALIQ_COFINS_FORA").AsFloat(), 0);

    // Code 50 reopens the edit that 73 closed, so the check both opens and closes.
    m_checks.verifica_situacao_pis_cofins_entrada("50", "D");
    EXPECT_FALSE(edit("edtAlqPis")->isReadOnly());
}

TEST_F(TaxCodeChecksTest, IpiOpensOnlyForTaxedNotAtRateZero)
{
    for (const auto &[code, open] : {std::pair{"00", true},
                                     std::pair{"01", false},
                                     std::pair{"02", false},
                                     std::pair{"", false}}) {
        // Reset on every pass because a closing code zeroes the field, which would hide the next
        // case's result.
        field("ENT_ALIQ_IPI_FORA").setAsFloat(4);
        m_checks.verifica_situacao_ipi_entrada(QLatin1String(code), "F");
        EXPECT_EQ(!edit("DBEditAliqIPIFORA")->isReadOnly(), open) << code;
        EXPECT_DOUBLE_EQ(field("ENT_ALIQ_IPI_FORA").AsFloat(), open ? 4.0 : 0.0) << code;
    }
    // A null in-state IPI rate must end non-null after the open code 00.
    field("ENTRADA_ALIQUOTA_IPI").Clear();
    m_checks.verifica_situacao_ipi_entrada("00", "D");
    EXPECT_FALSE(field("ENTRADA_ALIQUOTA_IPI").IsNull());
}

TEST_F(TaxCodeChecksTest, BaseZeroBoxFollowsTheIssuingIcmsType)
{
    field("ICMS_BASE_ZERO").setAsInteger(1);
    typeCode("edtSitTritutaria", "SITUACAO_TRIBUTARIA_ICMS", "40");
    // Code 40 keeps the base-zero box enabled, preserves its value of 1, and fills the description
    // "Isenta".
    m_checks.ExitCheck("edtSitTritutaria");
    EXPECT_TRUE(baseZeroBox()->isEnabled());
    EXPECT_EQ(field("ICMS_BASE_ZERO").AsInteger(), 1);
    EXPECT_EQ(field("DESC_SIT_TRIB_ICMS").AsString(), QStringLiteral("Isenta"));

    typeCode("edtSitTritutaria", "SITUACAO_TRIBUTARIA_ICMS", "00");
    m_checks.ExitCheck("edtSitTritutaria");
    EXPECT_FALSE(baseZeroBox()->isEnabled());
    // Switching to 00 disables the box and also resets its flag to 0.
    EXPECT_EQ(field("ICMS_BASE_ZERO").AsInteger(), 0);

    field("ICMS_BASE_ZERO").setAsInteger(1);
    // The flag is set again so the empty-code case shows it being reset. The empty code also
    // clears the description.
    typeCode("edtSitTritutaria", "SITUACAO_TRIBUTARIA_ICMS", "");
    m_checks.ExitCheck("edtSitTritutaria");
    EXPECT_FALSE(baseZeroBox()->isEnabled());
    EXPECT_EQ(field("ICMS_BASE_ZERO").AsInteger(), 0);
    EXPECT_TRUE(field("DESC_SIT_TRIB_ICMS").IsNull());
}

TEST_F(TaxCodeChecksTest, UnregisteredOutsideIpiIsReportedFocusedAndClosed)
{
    field("ENT_ALIQ_IPI_FORA").setAsFloat(5);
    field("DESC_SIT_TRIB_IPI_FORA").setAsString("OLD");
    // Focus is placed elsewhere first, so the later focus assertion proves the check moved it back
    // to the code edit.
    edit("edtDescricao")->setFocus();
    typeCode("DBEditCSTIPIFora", "ENT_SIT_TRIB_IPI_FORA", "77");
    ModalAnswerer answerer;
    m_checks.ExitCheck("DBEditCSTIPIFora");
    EXPECT_EQ(answerer.texts(),
              QStringList{QStringLiteral("Situação Tributária IPI inválida ou não cadastrada.")});
    EXPECT_EQ(m_form.focusWidget(), edit("DBEditCSTIPIFora"));
    // The unregistered code stays in its field while the description is cleared and the rate is
    // closed and zeroed.
    EXPECT_TRUE(field("DESC_SIT_TRIB_IPI_FORA").IsNull());
    EXPECT_EQ(field("ENT_SIT_TRIB_IPI_FORA").AsString(), QStringLiteral("77"));
    EXPECT_TRUE(edit("DBEditAliqIPIFORA")->isReadOnly());
    EXPECT_DOUBLE_EQ(field("ENT_ALIQ_IPI_FORA").AsFloat(), 0);
}

TEST_F(TaxCodeChecksTest, CfopOfAnotherOperationIsNotRegisteredForIssuing)
{
    // An entry-nature CFOP raises the invalid-code message on this issuing form, while 5351 is
    // accepted and gets a description.
    typeCode("edtCfop", "CFOP", "1102"); // an entry nature
    ModalAnswerer answerer;
    m_checks.ExitCheck("edtCfop");
    EXPECT_EQ(answerer.texts(),
              QStringList{QStringLiteral("Natureza de Operação inválida ou não cadastrada.")});
    typeCode("edtCfop", "CFOP", "5351");
    m_checks.ExitCheck("edtCfop");
    EXPECT_FALSE(field("DESC_CFOP").AsString().isEmpty());
}

TEST_F(TaxCodeChecksTest, EmptiedInstructionKeepsItsDescriptionAndAQuoteIsJustAValue)
{
    field("DESC_INSTRUCAO_COBRANCA").setAsString("SHOWN");
    // Emptying the code leaves the existing description untouched. No ModalAnswerer exists yet at
    // this point.
    typeCode("edtInstCobranca", "CODIGO_INSTRUCAO_COBRANCA", "");
    m_checks.ExitCheck("edtInstCobranca");
    EXPECT_EQ(field("DESC_INSTRUCAO_COBRANCA").AsString(), QStringLiteral("SHOWN"));

    // Code 2 raises one message and clears the description.
    typeCode("edtInstCobranca", "CODIGO_INSTRUCAO_COBRANCA", "2"); // not modifiable
    ModalAnswerer answerer;
    m_checks.ExitCheck("edtInstCobranca");
    EXPECT_EQ(answerer.texts().size(), 1);
    EXPECT_TRUE(field("DESC_INSTRUCAO_COBRANCA").IsNull());

    // A code containing a quote gets the same invalid-code message and closed rate as any unknown
    // value, bringing the recorded total to two.
    typeCode("edtCstIcms", "ENT_SIT_TRIBUTARIA_ICMS", "0'1");
    m_checks.ExitCheck("edtCstIcms");
    EXPECT_EQ(answerer.texts().size(), 2);
    EXPECT_TRUE(edit("edtAlqIcms")->isReadOnly());
}

} // namespace
