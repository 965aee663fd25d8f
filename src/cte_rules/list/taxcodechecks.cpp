/*
 * Runs the checks that follow leaving a code edit on a rule form: the code is looked up with
 * routines::BuscaCampo, its description written into the row or a warning shown, and then either
 * the base-zero rule for the first code or the code's rate rule opens or closes the related
 * controls. A static table pairs each entry of ruleCodes() with an edit name and a description
 * field by position, and codeEdits, codeFieldOf and findCheck all read it. setRow must be called
 * with a row before ExitCheck or any rate check runs, since currentRow throws otherwise.
 */
#include "cte_rules/list/taxcodechecks.h"

#include "cte_rules/list/formcontrol.h"
#include "cte_rules/list/ratefield.h"
#include "cte_rules/rule/rulecodes.h"
#include "cte_rules/rule/taxrates.h"
#include "framework/userfeedback.h"
#include "db/dataset.h"
#include "db/field.h"
#include "routines/rotinas.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QWidget>

#include <stdexcept>

namespace korva::cte_rules {

namespace {

bool inState(const QString &side)
{
    // Only an exact "D" is the in-state side; any other text, empty included, selects the other
    // side.
    return side == QLatin1String("D");
}

} // namespace

// A code edit, the code it holds and where its description goes. The issuing
// ICMS code runs the base-zero rule; a code that governs rates, its rate rule.
struct TaxCodeChecks::CodeCheck
{
    // The objectName of the code's edit under the form.
    QString edit;
    const RuleCode &code;
    // The row field that receives the looked-up description.
    QString descriptionField;
    // True only for the first table entry.
    bool baseZero;
};

const std::vector<TaxCodeChecks::CodeCheck> &TaxCodeChecks::checks()
{
    // Built once on first use; the entries keep a reference into ruleCodes().
    static const std::vector<CodeCheck> table = [] {
        const struct
        {
            const char *edit;
            const char *descriptionField;
        } screen[] = {{"edtSitTritutaria", "DESC_SIT_TRIB_ICMS"},
                      {"edtCfop", "DESC_CFOP"},
                      {"edtSitTribPis", "DESC_SIT_TRIB_PIS"},
                      {"edtCstIcms", "DESC_SIT_TRIB_ICMS_ENT"},
                      {"edtCstIpi", "DESC_SIT_TRIB_IPI_ENT"},
                      {"edtCstPisCofins", "DESC_SIT_TRIB_PISCOF_ENT"},
                      {"DBEditCSTICMSFora", "DESC_SIT_ICMS_FORA"},
                      {"DBEditCSTIPIFora", "DESC_SIT_TRIB_IPI_FORA"},
                      {"DBEditCSTPISCOFINSFora", "DESC_SIT_TRIB_PISCOFINS_FORA"},
                      {"edtInstCobranca", "DESC_INSTRUCAO_COBRANCA"}};
        std::vector<CodeCheck> checks;
        // The two tables are matched by position, so ruleCodes() must list its codes in the
        // screen's order and hold no more than the ten entries of screen.
        for (std::size_t i = 0; i < ruleCodes().size(); ++i)
            checks.push_back({QLatin1String(screen[i].edit),
                              ruleCodes()[i],
                              QLatin1String(screen[i].descriptionField),
                              i == 0});
        return checks;
    }();
    return table;
}

TaxCodeChecks::TaxCodeChecks(QWidget &form)
    : m_form(form)
{}

const QStringList &TaxCodeChecks::codeEdits()
{
    // Built once, in the table's order.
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
    // An edit name not in the table gives an empty string.
    return check ? check->code.field : QString();
}

const TaxCodeChecks::CodeCheck *TaxCodeChecks::findCheck(const QString &editName)
{
    // The pointer returned points into the static table, so it stays valid for the program's run.
    for (const CodeCheck &check : checks())
        if (check.edit == editName)
            return &check;
    return nullptr;
}

void TaxCodeChecks::ExitCheck(const QString &editName)
{
    const CodeCheck *check = findCheck(editName);
    // A name outside the table is a programming error, not user input.
    if (!check)
        throw std::logic_error("No code check for " + editName.toStdString());
    db::DataSet &row = currentRow();
    const RuleCode &code = check->code;
    // The text only decides whether to look up; the lookup key is the value already in the row
    // field.
    const QString text = edit(check->edit).text().trimmed();
    const bool isInstruction = check->edit == QLatin1String("edtInstCobranca");
    bool registered = false;
    if (text.isEmpty()) {
        // An emptied instruction keeps what it showed: the deduction switch
        // is what empties it.
        if (isInstruction)
            return;
        clearDescription(*check);
    } else {
        const QVariant description = routines::BuscaCampo(code.table,
                                                          code.descriptionColumn,
                                                          code.keyColumn,
                                                          code.filter,
                                                          row.FieldByName(code.field).Value());
        // A null result from the lookup counts as an unregistered code.
        registered = !description.isNull();
        if (registered) {
            row.FieldByName(check->descriptionField).setValue(description);
        } else {
            // The unregistered code stays in the row; only its description is cleared and the
            // focus goes back to its edit.
            framework::UserFeedback::warning(&m_form, code.unregistered);
            clearDescription(*check);
            framework::UserFeedback::focusIfPossible(&edit(check->edit));
        }
    }
    // Runs after every branch except an emptied instruction, so an empty or unregistered code
    // still closes the base-zero box or the rates.
    const QString value = row.FieldByName(code.field).AsString();
    if (check->baseZero)
        baseZeroRule(value, registered);
    else if (const TaxRateRule *rule = findTaxRateRule(code.field))
        applyRateRule(*rule, value);
}

void TaxCodeChecks::clearDescription(const CodeCheck &check)
{
    db::DataSet &row = currentRow();
    row.FieldByName(check.descriptionField).Clear();
    if (check.baseZero)
        row.FieldByName(QStringLiteral("ICMS_BASE_ZERO")).setAsInteger(0);
}

void TaxCodeChecks::baseZeroRule(const QString &code, bool registered)
{
    bool allowed = false;
    // Allowed only for a nonblank, registered code whose CODIGO_TIPO_TRIBUTACAO parses as an
    // integer other than 1: "3" enables the box, "1" disables it, and a null or non-numeric type
    // disables it too.
    if (!code.trimmed().isEmpty() && registered) {
        const RuleCode &icms = ruleCodes().front();
        const QVariant type = routines::BuscaCampo(icms.table,
                                                   QStringLiteral("CODIGO_TIPO_TRIBUTACAO"),
                                                   icms.keyColumn,
                                                   {},
                                                   code);
        bool isInteger = false;
        // A null type leaves isInteger false, which disallows the box.
        const int value = type.isNull() ? 0 : type.toString().trimmed().toInt(&isInteger);
        allowed = isInteger && value != 1;
    }
    control(QStringLiteral("cbxBaseCalculoZero")).setEnabled(allowed);
    // A disabled box must not leave a set value behind, so the field is forced to 0.
    if (!allowed)
        currentRow().FieldByName(QStringLiteral("ICMS_BASE_ZERO")).setAsInteger(0);
}

void TaxCodeChecks::applyRateRule(const TaxRateRule &rule, const QString &code)
{
    // The tax type is read once from the code and applied to every governed rate.
    const TaxType tax = rule.readType(code);
    db::DataSet &row = currentRow();
    for (const GovernedRate &rate : rule.rates) {
        QLineEdit &rateEdit = edit(QLatin1String(rate.edit));
        // Each rate opens or closes on its own condition; a closed rate also gets its row field
        // passed to RateField::close.
        if (TaxRateRule::opens(rate.opensWhen, tax))
            RateField::open(rateEdit);
        else
            RateField::close(rateEdit, row.FieldByName(QLatin1String(rate.field)));
    }
    // An open tax whose leading rate is empty starts at 0, with its companions.
    const GovernedRate &leading = rule.rates.front();
    // Only the leading rate's emptiness is tested, and companions that already held a value are
    // set to 0 as well: leading null and companion 5 leave both at 0.
    if (TaxRateRule::opens(leading.opensWhen, tax)
        && row.FieldByName(QLatin1String(leading.field)).IsNull())
        for (const GovernedRate &rate : rule.rates)
            row.FieldByName(QLatin1String(rate.field)).setAsFloat(0);
}

void TaxCodeChecks::verifica_situacao_pis_cofins(const QString &situacao_pis_cofins,
                                                 const QString &tipoCST)
{
    // The rate rule is taken by the name of the code field it governs.
    applyRateRule(taxRateRule(inState(tipoCST) ? QStringLiteral("SITUACAO_TRIBUTARIA_PIS_COFINS")
                                               : QStringLiteral("ENT_SIT_TRIB_PIS_COFINS_FORA")),
                  situacao_pis_cofins);
}

void TaxCodeChecks::verifica_situacao_icms_entrada(const QString &situacao_icms,
                                                   const QString &tipoCST)
{
    applyRateRule(taxRateRule(inState(tipoCST) ? QStringLiteral("ENT_SIT_TRIBUTARIA_ICMS")
                                               : QStringLiteral("ENT_SIT_TRIB_ICMS_FORA")),
                  situacao_icms);
}

void TaxCodeChecks::verifica_situacao_ipi_entrada(const QString &situacao_ipi,
                                                  const QString &TipoCST)
{
    applyRateRule(taxRateRule(inState(TipoCST) ? QStringLiteral("ENT_SIT_TRIBUTARIA_IPI")
                                               : QStringLiteral("ENT_SIT_TRIB_IPI_FORA")),
                  situacao_ipi);
}

void TaxCodeChecks::verifica_situacao_pis_cofins_entrada(const QString &situacao_pis_cofins,
                                                         const QString &)
{
    applyRateRule(taxRateRule(QStringLiteral("ENT_SIT_TRIBUTARIA_PIS_COFINS")), situacao_pis_cofins);
}

QLineEdit &TaxCodeChecks::edit(const QString &name) const
{
    return formControl<QLineEdit>(m_form, name);
}

QWidget &TaxCodeChecks::control(const QString &name) const
{
    return formControl(m_form, name);
}

db::DataSet &TaxCodeChecks::currentRow() const
{
    // Throws when setRow was never called or was given null.
    if (!m_row)
        throw std::logic_error("The rule screen has no row to check");
    return *m_row;
}

} // namespace korva::cte_rules
