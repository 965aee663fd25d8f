/*
 * Checks each code edit of the rule screen when it is left, then opens or closes the rates that
 * code governs. A static table gives each edit its code field, lookup table, key, filter,
 * description field, message, follow-up and side. ExitCheck looks the code up with BuscaCampo,
 * fills or clears the description and warns on an unknown code. It then runs the follow-up, which
 * reads the code's tax type through readTaxType and opens or closes edits through RateField. Every
 * step works on the form and on the row m_row points to, which must be set before any check runs.
 */
#include "cte_rules/taxcodechecks.h"

#include "cte_rules/ratefield.h"
#include "cte_rules/taxtypequery.h"
#include "cte_rules/userfeedback.h"
#include "db/dataset.h"
#include "db/field.h"
#include "routines/rotinas.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QWidget>

#include <stdexcept>

namespace korva::cte_rules {

namespace {

// BaseZero drives the base-zero checkbox of the ICMS situation; each of the other values except
// None selects one verifica_ method in runRule.
enum class Rule { None, BaseZero, PisCofins, IcmsEntrada, IpiEntrada, PisCofinsEntrada };

const QString kSitTributaria = QStringLiteral("KORVA_FIS.SITUACAO_TRIBUTARIA");
const QString kSitPisCofins = QStringLiteral("KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS");
const QString kSitIpi = QStringLiteral("KORVA_FIS.SITUACAO_TRIBUTARIA_IPI");
const QString kNatureza = QStringLiteral("KORVA_MAT.NATUREZA_OPERACAO");
const QString kInstrucao = QStringLiteral("KORVA_FIN.INSTRUCAO_COBRANCA");

const QString kKeySitTributaria = QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA");
const QString kKeyPisCofins = QStringLiteral("CODIGO_SITUACAO_PIS_COFINS");
const QString kKeyIpi = QStringLiteral("CODIGO_SITUACAO_IPI");

const QString kSituacaoInvalida = QStringLiteral("Situação Tributária inválida ou não cadastrada.");
const QString kIpiInvalida = QStringLiteral("Situação Tributária IPI inválida ou não cadastrada.");
const QString kPisCofinsInvalida =
    QStringLiteral("Situação Tributária Pis/Cofins inválida ou não cadastrada.");

// Lookup filters on OPERACAO: the CFOP and the first PIS/COFINS check use S, and the entry IPI and
// PIS/COFINS checks use E.
const QString kSaida = QStringLiteral("OPERACAO = 'S'");
const QString kEntrada = QStringLiteral("OPERACAO = 'E'");

// "D" selects the within-state edits and fields; any other text, "F" included, selects the ones
// outside the state.
bool inState(const QString &side)
{
    return side == QLatin1String("D");
}

} // namespace

// One row of the check table, filled in field order by the brace lists in checks(); `side` reaches
// the rule method as its tipoCST.
struct TaxCodeChecks::CodeCheck
{
    QString edit;
    QString codeField;
    QString table;
    QString descriptionColumn;
    QString keyColumn;
    QString filter;
    QString descriptionField;
    QString message;
    Rule rule;
    QString side;
};

const std::vector<TaxCodeChecks::CodeCheck> &TaxCodeChecks::checks()
{
    // The outside-state PIS/COFINS row uses Rule::PisCofins with side F, so
    // verifica_situacao_pis_cofins picks its ..._FORA edits and fields, while the within-state
    // entry row uses PisCofinsEntrada.
    static const std::vector<CodeCheck> table = {
        {"edtSitTritutaria", "SITUACAO_TRIBUTARIA_ICMS", kSitTributaria, "DESCRICAO",
         kKeySitTributaria, {}, "DESC_SIT_TRIB_ICMS", kSituacaoInvalida, Rule::BaseZero, {}},
        {"edtCfop", "CFOP", kNatureza, "NOME", "CODIGO_NATUREZA_OPERACAO", kSaida, "DESC_CFOP",
         QStringLiteral("Natureza de Operação inválida ou não cadastrada."), Rule::None, {}},
        {"edtSitTribPis", "SITUACAO_TRIBUTARIA_PIS_COFINS", kSitPisCofins, "DESCRICAO",
         kKeyPisCofins, kSaida, "DESC_SIT_TRIB_PIS", kSituacaoInvalida, Rule::PisCofins, "D"},
        {"edtCstIcms", "ENT_SIT_TRIBUTARIA_ICMS", kSitTributaria, "DESCRICAO", kKeySitTributaria,
         {}, "DESC_SIT_TRIB_ICMS_ENT", kSituacaoInvalida, Rule::IcmsEntrada, "D"},
        {"edtCstIpi", "ENT_SIT_TRIBUTARIA_IPI", kSitIpi, "DESCRICAO", kKeyIpi, kEntrada,
         "DESC_SIT_TRIB_IPI_ENT", kIpiInvalida, Rule::IpiEntrada, "D"},
        {"edtCstPisCofins", "ENT_SIT_TRIBUTARIA_PIS_COFINS", kSitPisCofins, "DESCRICAO",
         kKeyPisCofins, kEntrada, "DESC_SIT_TRIB_PISCOF_ENT", kPisCofinsInvalida,
         Rule::PisCofinsEntrada, "D"},
        {"DBEditCSTICMSFora", "ENT_SIT_TRIB_ICMS_FORA", kSitTributaria, "DESCRICAO",
         kKeySitTributaria, {}, "DESC_SIT_ICMS_FORA", kSituacaoInvalida, Rule::IcmsEntrada, "F"},
        {"DBEditCSTIPIFora", "ENT_SIT_TRIB_IPI_FORA", kSitIpi, "DESCRICAO", kKeyIpi, kEntrada,
         "DESC_SIT_TRIB_IPI_FORA", kIpiInvalida, Rule::IpiEntrada, "F"},
        {"DBEditCSTPISCOFINSFora", "ENT_SIT_TRIB_PIS_COFINS_FORA", kSitPisCofins, "DESCRICAO",
         kKeyPisCofins, kEntrada, "DESC_SIT_TRIB_PISCOFINS_FORA", kPisCofinsInvalida,
         Rule::PisCofins, "F"},
        {"edtInstCobranca", "CODIGO_INSTRUCAO_COBRANCA", kInstrucao, "DESCRICAO",
         "CODIGO_INSTRUCAO_COBRANCA", QStringLiteral("CAMPO_MODIFICACAO = 'A'"),
         "DESC_INSTRUCAO_COBRANCA",
         QStringLiteral("Instrução de Cobrança inválida ou não cadastrada."), Rule::None, {}},
    };
    return table;
}

TaxCodeChecks::TaxCodeChecks(QWidget &form) : m_form(form) {}

const QStringList &TaxCodeChecks::codeEdits()
{
    // Built once, in table order, on the first call.
    static const QStringList names = [] {
        QStringList list;
        for (const CodeCheck &check : checks())
            list << check.edit;
        return list;
    }();
    return names;
}

QString TaxCodeChecks::codeFieldOf(const QString &editName)
{
    const CodeCheck *check = findCheck(editName);
    return check ? check->codeField : QString();
}

// A linear search by edit name; it returns null for an unknown name, which codeFieldOf turns into
// an empty string.
const TaxCodeChecks::CodeCheck *TaxCodeChecks::findCheck(const QString &editName)
{
    for (const CodeCheck &check : checks())
        if (check.edit == editName)
            return &check;
    return nullptr;
}

void TaxCodeChecks::ExitCheck(const QString &editName)
{
    const CodeCheck *check = findCheck(editName);
    // An edit without a check is a programming error, raised as logic_error and not shown as a
    // user message.
    if (!check)
        throw std::logic_error("No code check for " + editName.toStdString());
    db::DataSet &row = currentRow();
    // The edit's trimmed text decides emptiness, while the lookup below uses the value held in the
    // row's field.
    const QString text = edit(check->edit).text().trimmed();
    const bool isInstruction = check->edit == QLatin1String("edtInstCobranca");
    bool registered = false;
    if (text.isEmpty()) {
        // An emptied instruction keeps what it showed: the deduction switch
        // is what empties it.
        if (isInstruction)
            return;
        // Clearing leaves `registered` false, which baseZeroRule reads as "disable".
        clearDescription(*check);
    } else {
        // The description column is read from the table where the key column equals the field's
        // value, within the filter; a null result is taken as an unknown code.
        const QVariant description =
            routines::BuscaCampo(check->table, check->descriptionColumn, check->keyColumn,
                               check->filter, row.FieldByName(check->codeField).Value());
        registered = !description.isNull();
        if (registered) {
            row.FieldByName(check->descriptionField).setValue(description);
        } else {
            // The warning comes first; then the description is cleared and focus goes back to the
            // edit when possible, so the user can correct the code.
            UserFeedback::warning(&m_form, check->message);
            clearDescription(*check);
            UserFeedback::focusIfPossible(&edit(check->edit));
        }
    }
    // Every exit that gets this far runs the follow-up, empty or unknown codes included, so the
    // rates are decided again on each exit.
    const QString code = row.FieldByName(check->codeField).AsString();
    // Base zero needs to know whether the code was found, so it is called apart from runRule.
    if (check->rule == Rule::BaseZero)
        baseZeroRule(code, registered);
    else
        runRule(*check, code);
}

void TaxCodeChecks::clearDescription(const CodeCheck &check)
{
    db::DataSet &row = currentRow();
    row.FieldByName(check.descriptionField).Clear();
    // Only the ICMS situation check also unticks base zero along with its description.
    if (check.rule == Rule::BaseZero)
        row.FieldByName(QStringLiteral("ICMS_BASE_ZERO")).setAsInteger(0);
}

void TaxCodeChecks::runRule(const CodeCheck &check, const QString &code)
{
    switch (check.rule) {
    case Rule::PisCofins:
        verifica_situacao_pis_cofins(code, check.side);
        break;
    case Rule::IcmsEntrada:
        verifica_situacao_icms_entrada(code, check.side);
        break;
    case Rule::IpiEntrada:
        verifica_situacao_ipi_entrada(code, check.side);
        break;
    case Rule::PisCofinsEntrada:
        verifica_situacao_pis_cofins_entrada(code, check.side);
        break;
    // Checks without a follow-up do nothing here; base zero is handled directly in ExitCheck.
    case Rule::None:
    case Rule::BaseZero:
        break;
    }
}

void TaxCodeChecks::baseZeroRule(const QString &code, bool registered)
{
    // The checkbox stays disabled unless the code is non-empty, registered, and its tax type reads
    // as an integer other than 1.
    bool allowed = false;
    if (!code.trimmed().isEmpty() && registered) {
        const QVariant type = routines::BuscaCampo(kSitTributaria,
                                                 QStringLiteral("CODIGO_TIPO_TRIBUTACAO"),
                                                 kKeySitTributaria, {}, code);
        bool isInteger = false;
        // Example: a type of " 2 " trims to 2 and enables the box; "1", a null, or a non-number
        // such as "X" leaves isInteger or the value failing, so it stays disabled.
        const int value = type.isNull() ? 0 : type.toString().trimmed().toInt(&isInteger);
        allowed = isInteger && value != 1;
    }
    control(QStringLiteral("cbxBaseCalculoZero")).setEnabled(allowed);
    // A disabled box also has its tick forced to 0, so the row cannot keep a tick the user can no
    // longer reach.
    if (!allowed)
        currentRow().FieldByName(QStringLiteral("ICMS_BASE_ZERO")).setAsInteger(0);
}

void TaxCodeChecks::verifica_situacao_pis_cofins(const QString &situacao_pis_cofins,
                                                 const QString &tipoCST)
{
    // This query selects only the tax type, so `second` stays 0 and goes unused.
    const TaxType tax = readTaxType(
        {QStringLiteral(" select /*PRG#9106*/ cf.codigo_tipo_tributacao tipo_tributacao_pis_cofins"),
         QStringLiteral("   from korva_fis.situacao_tributaria_pis_cofins cf "),
         QStringLiteral("  where cf.codigo_situacao_pis_cofins = :situacao_pis_cofins ")},
        QStringLiteral("situacao_pis_cofins"), situacao_pis_cofins);
    // "D" picks the issuing PIS/COFINS rates and "F" the entry rates outside the state, under the
    // same rule.
    const bool issuing = inState(tipoCST);
    const QString pisEdit = issuing ? QStringLiteral("edtAliquotaPis")
                                    : QStringLiteral("DBEditAliqPISFora");
    const QString cofinsEdit = issuing ? QStringLiteral("edtAliquotaCofins")
                                       : QStringLiteral("DBEditAliqCofinsFora");
    db::Field &pis = currentRow().FieldByName(issuing ? QStringLiteral("ALIQUOTA_PIS")
                                                      : QStringLiteral("ENT_ALIQ_PIS_FORA"));
    db::Field &cofins = currentRow().FieldByName(issuing ? QStringLiteral("ALIQUOTA_COFINS")
                                                         : QStringLiteral("ENT_ALIQ_COFINS_FORA"));
    // Type 1 opens both rates; an empty PIS starts both at 0, overwriting any COFINS already
    // typed.
    if (tax.type == 1) {
        RateField::open(edit(pisEdit));
        RateField::open(edit(cofinsEdit));
        if (pis.IsNull()) {
            pis.setAsFloat(0);
            cofins.setAsFloat(0);
        }
    } else {
        // Any other type, including the 0 that an unregistered code reads, closes both edits
        // together with their fields.
        RateField::close(edit(pisEdit), pis);
        RateField::close(edit(cofinsEdit), cofins);
    }
}

void TaxCodeChecks::verifica_situacao_icms_entrada(const QString &situacao_icms,
                                                   const QString &tipoCST)
{
    const TaxType tax = readTaxType(
        {QStringLiteral(" select /*PRG#9106*/ codigo_tipo_tributacao, CODIGO_TIPO_REDUCAO"),
         QStringLiteral("   from korva_fis.situacao_tributaria "),
         QStringLiteral("  where codigo_situacao_tributaria = :situacao_tributaria ")},
        QStringLiteral("situacao_tributaria"), situacao_icms);
    const bool within = inState(tipoCST);
    QLineEdit &rateEdit = edit(within ? QStringLiteral("edtAlqIcms")
                                      : QStringLiteral("DBEditAliqICMSFORA"));
    QLineEdit &reductionEdit = edit(within ? QStringLiteral("edtReducaoIcms")
                                           : QStringLiteral("DBEditReducaoICMSFORA"));
    db::Field &rate = currentRow().FieldByName(within ? QStringLiteral("ENTRADA_ALIQUOTA_ICMS")
                                                      : QStringLiteral("ENT_ALIQ_ICMS_FORA"));
    db::Field &reduction = currentRow().FieldByName(
        within ? QStringLiteral("ENTRADA_REDUCAO_ICMS") : QStringLiteral("ENT_REDUCAO_FORA"));
    // With type 1 the reduction is opened and then closed again unless the reduction type is 3:
    // with type 1 and reduction 2, only the rate stays open.
    if (tax.type == 1) {
        RateField::open(rateEdit);
        RateField::open(reductionEdit);
        if (tax.second != 3)
            RateField::close(reductionEdit, reduction);
        // An empty rate starts both rate and reduction at 0, even when the reduction was just
        // closed.
        if (rate.IsNull()) {
            rate.setAsFloat(0);
            reduction.setAsFloat(0);
        }
    } else {
        RateField::close(rateEdit, rate);
        RateField::close(reductionEdit, reduction);
    }
}

void TaxCodeChecks::verifica_situacao_ipi_entrada(const QString &situacao_ipi,
                                                  const QString &TipoCST)
{
    const TaxType tax = readTaxType(
        {QStringLiteral(" select /*PRG#9106*/ codigo_tipo_tributacao, tributado_aliquota_zero"),
         QStringLiteral("   from korva_fis.situacao_tributaria_ipi "),
         QStringLiteral("  where codigo_situacao_ipi = :situacao_ipi ")},
        QStringLiteral("situacao_ipi"), situacao_ipi);
    const bool within = inState(TipoCST);
    QLineEdit &rateEdit = edit(within ? QStringLiteral("edtAlqIpi")
                                      : QStringLiteral("DBEditAliqIPIFORA"));
    db::Field &rate = currentRow().FieldByName(within ? QStringLiteral("ENTRADA_ALIQUOTA_IPI")
                                                      : QStringLiteral("ENT_ALIQ_IPI_FORA"));
    // Opens only for type 1 with the zero-rate flag at 0; type 1 with flag 1 closes the rate just
    // like any other type.
    if (tax.type == 1 && tax.second == 0) {
        RateField::open(rateEdit);
        if (rate.IsNull())
            rate.setAsFloat(0);
    } else {
        RateField::close(rateEdit, rate);
    }
}

void TaxCodeChecks::verifica_situacao_pis_cofins_entrada(const QString &situacao_pis_cofins,
                                                         const QString &)
{
    const TaxType tax = readTaxType(
        {QStringLiteral(" select /*PRG#9106*/ codigo_tipo_tributacao, tributado_aliquota_zero"),
         QStringLiteral("   from korva_fis.situacao_tributaria_pis_cofins "),
         QStringLiteral("  where codigo_situacao_pis_cofins = :situacao_tributaria ")},
        QStringLiteral("situacao_tributaria"), situacao_pis_cofins);
    QLineEdit &pisEdit = edit(QStringLiteral("edtAlqPis"));
    QLineEdit &cofinsEdit = edit(QStringLiteral("edtAlqCofins"));
    db::Field &pis = currentRow().FieldByName(QStringLiteral("ENTRADA_ALIQUOTA_PIS"));
    db::Field &cofins = currentRow().FieldByName(QStringLiteral("ENTRADA_ALIQUOTA_COFINS"));
    // Same condition as IPI: type 1 with the zero-rate flag at 0; an empty PIS starts both rates
    // at 0.
    if (tax.type == 1 && tax.second == 0) {
        RateField::open(pisEdit);
        RateField::open(cofinsEdit);
        if (pis.IsNull()) {
            pis.setAsFloat(0);
            cofins.setAsFloat(0);
        }
    } else {
        RateField::close(pisEdit, pis);
        RateField::close(cofinsEdit, cofins);
    }
}

QLineEdit &TaxCodeChecks::edit(const QString &name) const
{
    // findChild searches every descendant of the form by object name and returns the first
    // QLineEdit that matches.
    auto *found = m_form.findChild<QLineEdit *>(name);
    // A missing widget is a programming error and throws logic_error, not a user message.
    if (!found)
        throw std::logic_error("The rule screen has no edit " + name.toStdString());
    return *found;
}

QWidget &TaxCodeChecks::control(const QString &name) const
{
    auto *found = m_form.findChild<QWidget *>(name);
    if (!found)
        throw std::logic_error("The rule screen has no control " + name.toStdString());
    return *found;
}

db::DataSet &TaxCodeChecks::currentRow() const
{
    // Every method that touches the row throws here until m_row is set.
    if (!m_row)
        throw std::logic_error("The rule screen has no row to check");
    return *m_row;
}

} // namespace korva::cte_rules
