/*
 * Lists every editor of the rule detail screen and builds the widgets for one of them. Each entry
 * holds a field, a control name, a kind and captions in three languages. ruleEditors copies, in
 * table order, the entries whose catalogue group fits the given IBS/CBS setting. makeRuleEditor
 * turns one entry into controls by its kind. Code entries also get a lookup button and a text that
 * shows a description column. Both rate kinds become edits that differ only in whether they accept
 * a sign. Flags become check boxes, text an upper-case edit, memos a fixed-height memo, and the
 * one choice a two-item radio group.
 */
#include "cte_rules/list/ruleeditors.h"

#include "cte_rules/list/detailcontrols.h"
#include "cte_rules/rule/rulecatalog.h"
#include "framework/dbcheckbox.h"
#include "framework/dbedit.h"
#include "framework/dbmemo.h"
#include "framework/dbradiogroup.h"
#include "framework/dbtext.h"

#include <QToolButton>

namespace korva::cte_rules {

namespace {

using K = EditorKind;

// Built on the first call and kept from then on. Every entry's field must exist in the rule
// catalogue, because ruleEditors uses the result of find without a null check.
const std::vector<RuleEditor> &allEditors()
{
    // Each entry lists the field, the control name, the kind, and captions in Portuguese, Spanish
    // and English. Code entries add the lookup button, the description control and the column it
    // shows; the other kinds leave those three out. Only the three DIFAL rates are SignedRate, and
    // every other rate is Rate.
    static const std::vector<RuleEditor> editors = {
            {"DESCRICAO", "edtDescricao", K::Text, {"Descrição", "Descripción", "Description"}},
            {"OBSERVACAO", "mmObservacao", K::Memo, {"Observação", "Observación", "Observation"}},
            {"CFOP", "edtCfop", K::Code, {"CFOP", "CFOP", "CFOP"}, "btnCfop", "txtCfop", "DESC_CFOP"},
            {"ATIVA", "chkAtiva", K::Flag, {"Ativa", "Activa", "Active"}},
            {"SITUACAO_TRIBUTARIA_ICMS",
             "edtSitTritutaria",
             K::Code,
             {"CST ICMS Saída", "CST ICMS Salida", "Issuing ICMS CST"},
             "btnSitTributaria",
             "txtSitTributaria",
             "DESC_SIT_TRIB_ICMS"},
            {"REGIME_SIMPLES_ICMS",
             "cbxSimples",
             K::Flag,
             {"Regime Simples", "Régimen Simples", "Simples regime"}},
            {"ICMS_BASE_ZERO",
             "cbxBaseCalculoZero",
             K::Flag,
             {"Base Cálculo Zero", "Base Cálculo Cero", "Zero tax base"}},
            {"DEDUZIR_VALOR_ICMS_RECEBER",
             "cbxDeduzirICMS",
             K::Flag,
             {"Deduzir Valor ICMS no Contas a Receber",
              "Deducir Valor ICMS en Cuentas a Cobrar",
              "Deduct ICMS from receivables"}},
            {"CODIGO_INSTRUCAO_COBRANCA",
             "edtInstCobranca",
             K::Code,
             {"Inst. de Cobrança", "Inst. de Cobranza", "Collection instruction"},
             "btnInstCobranca",
             "lblDescInstCobranca",
             "DESC_INSTRUCAO_COBRANCA"},
            {"SITUACAO_TRIBUTARIA_PIS_COFINS",
             "edtSitTribPis",
             K::Code,
             {"CST PIS/COFINS Saída", "CST PIS/COFINS Salida", "Issuing PIS/COFINS CST"},
             "btnSitTribPis",
             "txtSitTribPis",
             "DESC_SIT_TRIB_PIS"},
            {"ALIQUOTA_PIS",
             "edtAliquotaPis",
             K::Rate,
             {"Alíquota PIS Saída", "Alícuota PIS Salida", "Issuing PIS rate"}},
            {"ALIQUOTA_COFINS",
             "edtAliquotaCofins",
             K::Rate,
             {"Alíquota COFINS Saída", "Alícuota COFINS Salida", "Issuing COFINS rate"}},
            {"ENT_SIT_TRIBUTARIA_ICMS",
             "edtCstIcms",
             K::Code,
             {"CST ICMS Dentro do Estado", "CST ICMS Dentro del Estado", "In-state ICMS CST"},
             "btnCstIcms",
             "txtCstIcms",
             "DESC_SIT_TRIB_ICMS_ENT"},
            {"ENTRADA_ALIQUOTA_ICMS",
             "edtAlqIcms",
             K::Rate,
             {"Alíquota ICMS Dentro do Estado",
              "Alícuota ICMS Dentro del Estado",
              "In-state ICMS rate"}},
            {"ENTRADA_REDUCAO_ICMS",
             "edtReducaoIcms",
             K::Rate,
             {"Redução ICMS Dentro do Estado",
              "Reducción ICMS Dentro del Estado",
              "In-state ICMS reduction"}},
            {"ENT_SIT_TRIBUTARIA_IPI",
             "edtCstIpi",
             K::Code,
             {"CST IPI Dentro do Estado", "CST IPI Dentro del Estado", "In-state IPI CST"},
             "btnCstIpi",
             "txtCstIpi",
             "DESC_SIT_TRIB_IPI_ENT"},
            {"ENTRADA_ALIQUOTA_IPI",
             "edtAlqIpi",
             K::Rate,
             {"Alíquota IPI Dentro do Estado",
              "Alícuota IPI Dentro del Estado",
              "In-state IPI rate"}},
            {"ENT_SIT_TRIBUTARIA_PIS_COFINS",
             "edtCstPisCofins",
             K::Code,
             {"CST PIS/COFINS Dentro do Estado",
              "CST PIS/COFINS Dentro del Estado",
              "In-state PIS/COFINS CST"},
             "btnCstPisCofins",
             "txtCstPisCofins",
             "DESC_SIT_TRIB_PISCOF_ENT"},
            {"ENTRADA_ALIQUOTA_PIS",
             "edtAlqPis",
             K::Rate,
             {"Alíquota PIS Dentro do Estado",
              "Alícuota PIS Dentro del Estado",
              "In-state PIS rate"}},
            {"ENTRADA_ALIQUOTA_COFINS",
             "edtAlqCofins",
             K::Rate,
             {"Alíquota COFINS Dentro do Estado",
              "Alícuota COFINS Dentro del Estado",
              "In-state COFINS rate"}},
            {"ENT_SIT_TRIB_ICMS_FORA",
             "DBEditCSTICMSFora",
             K::Code,
             {"CST ICMS Fora do Estado", "CST ICMS Fuera del Estado", "Out-of-state ICMS CST"},
             "btnIcmsFora",
             "DBText1",
             "DESC_SIT_ICMS_FORA"},
            {"ENT_ALIQ_ICMS_FORA",
             "DBEditAliqICMSFORA",
             K::Rate,
             {"Alíquota ICMS Fora do Estado",
              "Alícuota ICMS Fuera del Estado",
              "Out-of-state ICMS rate"}},
            {"ENT_REDUCAO_FORA",
             "DBEditReducaoICMSFORA",
             K::Rate,
             {"Redução ICMS Fora do Estado",
              "Reducción ICMS Fuera del Estado",
              "Out-of-state ICMS reduction"}},
            {"ENT_SIT_TRIB_IPI_FORA",
             "DBEditCSTIPIFora",
             K::Code,
             {"CST IPI Fora do Estado", "CST IPI Fuera del Estado", "Out-of-state IPI CST"},
             "b_pesqIPIFORA",
             "DBText2",
             "DESC_SIT_TRIB_IPI_FORA"},
            {"ENT_ALIQ_IPI_FORA",
             "DBEditAliqIPIFORA",
             K::Rate,
             {"Alíquota IPI Fora do Estado",
              "Alícuota IPI Fuera del Estado",
              "Out-of-state IPI rate"}},
            {"ENT_SIT_TRIB_PIS_COFINS_FORA",
             "DBEditCSTPISCOFINSFora",
             K::Code,
             {"CST PIS/COFINS Fora do Estado",
              "CST PIS/COFINS Fuera del Estado",
              "Out-of-state PIS/COFINS CST"},
             "b_PISCOFINSFora",
             "DBText3",
             "DESC_SIT_TRIB_PISCOFINS_FORA"},
            {"ENT_ALIQ_PIS_FORA",
             "DBEditAliqPISFora",
             K::Rate,
             {"Alíquota PIS Fora do Estado",
              "Alícuota PIS Fuera del Estado",
              "Out-of-state PIS rate"}},
            {"ENT_ALIQ_COFINS_FORA",
             "DBEditAliqCofinsFora",
             K::Rate,
             {"Alíquota COFINS Fora do Estado",
              "Alícuota COFINS Fuera del Estado",
              "Out-of-state COFINS rate"}},
            {"ALIQUOTA_INTERNA_DEST_DIFAL",
             "edtAliquotaInternaDestino",
             K::SignedRate,
             {"Alíquota Interna Destino", "Alícuota Interna Destino", "Destination internal rate"}},
            {"ALIQ_INT_REDUCAO_DEST_DIFAL",
             "edtAliquotaInternaReducaoDestino",
             K::SignedRate,
             {"Alíquota Interna Redução Destino",
              "Alícuota Interna Reducción Destino",
              "Destination internal reduced rate"}},
            {"ALIQUOTA_FUNDO_POBREZA_DIFAL",
             "edtAliquotaFundoPobreza",
             K::SignedRate,
             {"Alíquota Fundo Pobreza", "Alícuota Fondo Pobreza", "Poverty fund rate"}},
            {"FORMA_CALCULO_DIFAL",
             "grpFormaDifalConsumidor",
             K::Choice,
             {"Forma Cálculo Difal", "Forma Cálculo Difal", "DIFAL calculation"}},
            {"SITUACAO_TRIBUTARIA_IBS_CBS",
             "edtCstIbsCbs",
             K::Code,
             {"CST IBS/CBS", "CST IBS/CBS", "IBS/CBS CST"},
             "btnCstIbsCbs",
             "txtCstIbsCbs",
             "DESC_SIT_TRIB_IBS_CBS"},
            {"CLASSIFICACAO_TRIB_IBS_CBS",
             "edtClassTrib",
             K::Code,
             {"Classificação IBS/CBS", "Clasificación IBS/CBS", "IBS/CBS classification"},
             "btnClassTrib",
             "txtClassTrib",
             "DESC_CLASS_TRIB_IBS_CBS"},
            {"ALIQUOTA_IBS_UF",
             "edtAliqIbsUf",
             K::Rate,
             {"Alíquota IBS UF", "Alícuota IBS UF", "State IBS rate"}},
            {"ALIQUOTA_IBS_MUN",
             "edtAliqIbsMun",
             K::Rate,
             {"Alíquota IBS Município", "Alícuota IBS Municipio", "Municipal IBS rate"}},
            {"ALIQUOTA_CBS", "edtAliqCbs", K::Rate, {"Alíquota CBS", "Alícuota CBS", "CBS rate"}},
            {"PERC_DIFERIMENTO_IBS_UF",
             "edtDifIbsUf",
             K::Rate,
             {"Diferimento IBS UF", "Diferimiento IBS UF", "State IBS deferral"}},
            {"PERC_DIFERIMENTO_IBS_MUN",
             "edtDifIbsMun",
             K::Rate,
             {"Diferimento IBS Município", "Diferimiento IBS Municipio", "Municipal IBS deferral"}},
            {"PERC_DIFERIMENTO_CBS",
             "edtDifCbs",
             K::Rate,
             {"Diferimento CBS", "Diferimiento CBS", "CBS deferral"}},
    };
    return editors;
}

} // namespace

// Filters by catalogue group, not by field name: an entry is kept when RuleCatalog::hasGroup
// accepts its field's group for ibsCbs. The result is a fresh copy in the table's order.
std::vector<RuleEditor> ruleEditors(IbsCbs ibsCbs)
{
    std::vector<RuleEditor> editors;
    for (const RuleEditor &editor : allEditors())
        if (RuleCatalog::hasGroup(RuleCatalog::rule().find(QLatin1String(editor.field))->group,
                                  ibsCbs))
            editors.push_back(editor);
    return editors;
}

// Only Code entries fill button and description. For every other kind, those two keep whatever
// RuleEditorControls holds by default.
RuleEditorControls makeRuleEditor(const RuleEditor &editor)
{
    const QString name = QLatin1String(editor.control);
    const QString field = QLatin1String(editor.field);
    RuleEditorControls controls;
    switch (editor.kind) {
    case EditorKind::Code:
        // The edit holds the code, the button opens its lookup, and the description control shows
        // the entry's description column beside it.
        controls.editor = codeEdit(name, field);
        controls.button = lookupButton(QLatin1String(editor.button));
        controls.description = description(QLatin1String(editor.description),
                                           QLatin1String(editor.descriptionField));
        break;
    case EditorKind::Rate:
    case EditorKind::SignedRate: {
        framework::DbEdit *edit = rateEdit(name, field);
        // SignedRate and Rate build the same edit and differ only in this flag.
        edit->setAcceptsSign(editor.kind == EditorKind::SignedRate);
        controls.editor = edit;
        break;
    }
    case EditorKind::Flag:
        // Check boxes are made with an empty caption here.
        controls.editor = checkBox(name, QString(), field);
        break;
    case EditorKind::Text: {
        auto *edit = named(new framework::DbEdit, name, field);
        // Text entries are set to upper case.
        edit->setUpperCase(true);
        controls.editor = edit;
        break;
    }
    case EditorKind::Memo: {
        auto *memo = named(new framework::DbMemo, name, field);
        memo->setFixedHeight(52);
        controls.editor = memo;
        break;
    }
    case EditorKind::Choice: {
        auto *choice = named(new framework::DbRadioGroup, name, field);
        choice->setColumns(2);
        // The first item stores U and the second D in the field; with two columns, the two items
        // sit side by side.
        choice->setItems({QStringLiteral("Base Única (Por Fora)"),
                          QStringLiteral("Base Dupla (Por Dentro)")},
                         {QStringLiteral("U"), QStringLiteral("D")});
        controls.editor = choice;
        break;
    }
    }
    return controls;
}

} // namespace korva::cte_rules
