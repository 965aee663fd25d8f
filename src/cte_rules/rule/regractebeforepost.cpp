/*
 * Validates a CT-e rule row before it is written, then fills in the fields that depend on other
 * fields. run does this file's checks first, then the IBS/CBS checks, then the completion, so the
 * completion only touches a row that passed every check. All field reads, lookups and failures go
 * through BeforePostSteps, so the same steps serve whichever caller supplies the way of failing.
 */
#include "cte_rules/rule/regractebeforepost.h"

#include "cte_rules/rule/beforepoststeps.h"
#include "cte_rules/rule/ibscbsbeforepost.h"
#include "db/dataset.h"
#include "db/field.h"

namespace korva::cte_rules {

namespace {

// Checks run top to bottom and a failure ends the save, so the user hears of one problem at a time
// in screen order: description, issuing ICMS CST, CFOP, issuing PIS/COFINS CST, the three entry
// groups, the collection instruction and then the DIFAL rates.
void check(const BeforePostSteps &s)
{
    // A description of only spaces counts as missing.
    if (s.field("DESCRICAO").AsString().trimmed().isEmpty())
        s.failFocusing(QStringLiteral("ATENÇÃO! É necessário informar a Descrição, por favor "
                                      "verifique."),
                       "edtDescricao");
    if (s.field("SITUACAO_TRIBUTARIA_ICMS").IsNull())
        s.failFocusing(QStringLiteral("ATENÇÃO! É necessário informar a Situação Tributária do "
                                      "ICMS de  Saída, por favor verifique."),
                       "edtSitTritutaria");
    // The empty filter looks the code up in the whole table, while the PIS/COFINS and IPI lookups
    // below restrict it to OPERACAO = 'S' or 'E'.
    if (s.unregistered("KORVA_FIS.SITUACAO_TRIBUTARIA",
                       "CODIGO_SITUACAO_TRIBUTARIA",
                       "",
                       "SITUACAO_TRIBUTARIA_ICMS"))
        s.failUnlessFocused(QStringLiteral("Situação Tributária do ICMS inválida ou não "
                                           "cadastrada."),
                            "edtSitTritutaria");
    if (s.field("CFOP").IsNull())
        s.failFocusing(QStringLiteral("ATENÇÃO! É necessário informar o CFOP, por favor "
                                      "verifique."),
                       "edtCfop");
    // The CFOP must name an issuing (OPERACAO = 'S') nature of operation; a null NOME from the
    // lookup is treated as not registered.
    if (s.lookUp(QStringLiteral("KORVA_MAT.NATUREZA_OPERACAO"),
                 QStringLiteral("NOME"),
                 QStringLiteral("CODIGO_NATUREZA_OPERACAO"),
                 QStringLiteral("OPERACAO = 'S'"),
                 s.field("CFOP").Value())
                .isNull())
        s.failUnlessFocused(QStringLiteral("Natureza de Operação inválida ou não cadastrada."),
                            "edtCfop");
    if (s.field("SITUACAO_TRIBUTARIA_PIS_COFINS").IsNull())
        s.failFocusing(QStringLiteral("ATENÇÃO! É necessário informar a Situação Tributária do "
                                      "PIS/COFINS de Saída, por favor verifique."),
                       "edtSitTribPis");
    if (s.unregistered("KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS",
                       "CODIGO_SITUACAO_PIS_COFINS",
                       "OPERACAO = 'S'",
                       "SITUACAO_TRIBUTARIA_PIS_COFINS"))
        s.failUnlessFocused(QStringLiteral("Situação Tributária PIS/COFINS inválida ou não "
                                           "cadastrada."),
                            "edtSitTribPis");
    // Each entry group is optional: its CST lookup and rate checks run only once its CST is filled
    // in, e.g. a blank ENT_SIT_TRIBUTARIA_ICMS skips the ICMS lookup and both ICMS rate checks.
    if (!s.isBlank("ENT_SIT_TRIBUTARIA_ICMS")) {
        if (s.unregistered("KORVA_FIS.SITUACAO_TRIBUTARIA",
                           "CODIGO_SITUACAO_TRIBUTARIA",
                           "",
                           "ENT_SIT_TRIBUTARIA_ICMS"))
            s.failUnlessFocused(QStringLiteral("Situação Tributária ICMS inválida ou não "
                                               "cadastrada."),
                                "edtCstIcms");
        // Once the CST is set its rates are required, and a zero counts as not informed; the field
        // name goes along with the control.
        if (s.isZero("ENTRADA_ALIQUOTA_ICMS"))
            s.failUnlessReadOnly(QStringLiteral("A Alíquota do ICMS de Entrada precisa ser "
                                                "informada."),
                                 "edtAlqIcms",
                                 "ENTRADA_ALIQUOTA_ICMS");
        if (s.isZero("ENTRADA_REDUCAO_ICMS"))
            s.failUnlessReadOnly(QStringLiteral("A Redução do ICMS de Entrada precisa ser "
                                                "informado."),
                                 "edtReducaoIcms",
                                 "ENTRADA_REDUCAO_ICMS");
    }
    if (!s.isBlank("ENT_SIT_TRIBUTARIA_IPI")) {
        if (s.unregistered("KORVA_FIS.SITUACAO_TRIBUTARIA_IPI",
                           "CODIGO_SITUACAO_IPI",
                           "OPERACAO = 'E'",
                           "ENT_SIT_TRIBUTARIA_IPI"))
            s.failUnlessFocused(QStringLiteral("Situação Tributária IPI inválida ou não "
                                               "cadastrada."),
                                "edtCstIpi");
        if (s.isZero("ENTRADA_ALIQUOTA_IPI"))
            s.failUnlessReadOnly(QStringLiteral("A Alíquota do IPI de Entrada precisa ser "
                                                "informada."),
                                 "edtAlqIpi",
                                 "ENTRADA_ALIQUOTA_IPI");
    }
    if (!s.isBlank("ENT_SIT_TRIBUTARIA_PIS_COFINS")) {
        if (s.unregistered("KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS",
                           "CODIGO_SITUACAO_PIS_COFINS",
                           "OPERACAO = 'E'",
                           "ENT_SIT_TRIBUTARIA_PIS_COFINS"))
            s.failUnlessFocused(QStringLiteral("Situação Tributária Pis/Cofins inválida ou não "
                                               "cadastrada."),
                                "edtCstPisCofins");
        // Either rate at zero fails the pair, and the failure is reported against the PIS control
        // and field in both cases.
        if (s.isZero("ENTRADA_ALIQUOTA_PIS") || s.isZero("ENTRADA_ALIQUOTA_COFINS"))
            s.failUnlessReadOnly(QStringLiteral("As Alíquotas de PIS/COFINS de Entrada precisam "
                                                "ser informadas."),
                                 "edtAlqPis",
                                 "ENTRADA_ALIQUOTA_PIS");
    }
    // Deducting the ICMS to receive needs a collection instruction; failHere names no control to
    // focus.
    if (s.field("DEDUZIR_VALOR_ICMS_RECEBER").AsInteger() == 1
        && s.field("CODIGO_INSTRUCAO_COBRANCA").IsNull())
        s.failHere(QStringLiteral("Instrução de Cobranca precisa ser informada."));
    // Each DIFAL rate is checked on its own by outOfRange, and its message gives the range as 0 to
    // 100.
    if (s.outOfRange("ALIQUOTA_INTERNA_DEST_DIFAL"))
        s.failInRange(QStringLiteral("O valor do campo alíquota interna destino deve ser entre 0 "
                                     "e 100!"),
                      "edtAliquotaInternaDestino");
    if (s.outOfRange("ALIQ_INT_REDUCAO_DEST_DIFAL"))
        s.failInRange(QStringLiteral("O valor do campo alíquota interna redução destino deve ser "
                                     "entre 0 e 100!"),
                      "edtAliquotaInternaReducaoDestino");
    if (s.outOfRange("ALIQUOTA_FUNDO_POBREZA_DIFAL"))
        s.failInRange(QStringLiteral("O valor do campo alíquota fundo pobreza deve ser entre 0 e "
                                     "100!"),
                      "edtAliquotaFundoPobreza");
}

// Runs only after every check passed, and fills fields derived from others or left null by the
// user.
void complete(const BeforePostSteps &s)
{
    // Keeps the description column in step with the flag, as the list query's DECODE does: 1 gives
    // Sim, and any other integer value gives Não.
    s.field("DESC_REGIME_SIMPLES_ICMS")
            .setAsString(s.field("REGIME_SIMPLES_ICMS").AsInteger() == 1 ? QStringLiteral("Sim")
                                                                         : QStringLiteral("Não"));
    // A null issuing PIS or COFINS rate is stored as 0, because the insert statement writes these
    // KeepOnInsert columns exactly as given.
    for (const char *name : {"ALIQUOTA_PIS", "ALIQUOTA_COFINS"}) {
        db::Field &rate = s.field(name);
        if (rate.IsNull())
            rate.setAsFloat(0);
    }
}

} // namespace

void RegraCTeBeforePost::run(const BeforePostSteps &steps)
{
    check(steps);
    // The IBS/CBS checks follow the base checks, so a row with errors of both kinds reports the
    // base one first.
    checkIbsCbs(steps);
    complete(steps);
}

} // namespace korva::cte_rules
