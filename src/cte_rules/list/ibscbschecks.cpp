/*
 * Checks the IBS/CBS fields of a rule screen as the user leaves them and updates the screen to
 * match. situationExit looks up the tax situation's description, warns on an unknown code, then
 * opens or closes the rate edits that situation governs. classificationExit reads the
 * classification, shows its description, warns on a fault, then showRates shows the reductions and
 * effective rates. Controls are found by name through formControl, and the exit checks and the
 * opening or closing of rates read the row through currentRow, which throws while m_row is unset.
 */
#include "cte_rules/list/ibscbschecks.h"

#include "cte_rules/list/formcontrol.h"
#include "cte_rules/list/ratefield.h"
#include "cte_rules/rule/regracte_sql.h"
#include "cte_rules/rule/taxrates.h"
#include "framework/userfeedback.h"
#include "db/dataset.h"
#include "db/displayformat.h"
#include "db/field.h"
#include "routines/rotinas.h"

#include <QLabel>
#include <QLineEdit>

#include <stdexcept>

namespace korva::cte_rules {

namespace {

const QString kSituationField = QStringLiteral("SITUACAO_TRIBUTARIA_IBS_CBS");
const QString kClassificationField = QStringLiteral("CLASSIFICACAO_TRIB_IBS_CBS");

QString percent(double value)
{
    return db::DisplayFormat::formatNumber(value, RegraCTeSql::rateDisplayFormat());
}

} // namespace

IbsCbsChecks::IbsCbsChecks(QWidget &form)
    : m_form(form)
{}

void IbsCbsChecks::situationExit()
{
    db::DataSet &row = currentRow();
    db::Field &description = row.FieldByName(QStringLiteral("DESC_SIT_TRIB_IBS_CBS"));
    // A blank edit clears the description without a lookup; the rate edits are still updated
    // below.
    if (formControl<QLineEdit>(m_form, "edtCstIbsCbs").text().trimmed().isEmpty()) {
        description.Clear();
    } else {
        const QVariant found = routines::BuscaCampo(QLatin1String(IbsCbsTables::kSituationTable),
                                                    QStringLiteral("DESCRICAO"),
                                                    QLatin1String(IbsCbsTables::kSituationKey),
                                                    {},
                                                    row.FieldByName(kSituationField).Value());
        // An unregistered code stays in the field; the description is cleared and focus goes back
        // to the edit.
        if (found.isNull()) {
            framework::UserFeedback::warning(&m_form, ibsCbsText(IbsCbsText::UnknownSituation));
            description.Clear();
            framework::UserFeedback::focusIfPossible(
                    &formControl<QLineEdit>(m_form, "edtCstIbsCbs"));
        } else {
            description.setValue(found);
        }
    }
    situationRule(row.FieldByName(kSituationField).AsString());
}

void IbsCbsChecks::situationRule(const QString &situation)
{
    const TaxRateRule &rule = taxRateRule(kSituationField);
    const TaxType indicators = rule.readType(situation);
    for (const GovernedRate &rate : rule.rates) {
        QLineEdit &edit = formControl<QLineEdit>(m_form, rate.edit);
        db::Field &value = currentRow().FieldByName(QLatin1String(rate.field));
        // A rate the situation does not open is handed to RateField::close with its field; an
        // opened rate that is null starts at 0.
        if (!TaxRateRule::opens(rate.opensWhen, indicators)) {
            RateField::close(edit, value);
            continue;
        }
        RateField::open(edit);
        if (value.IsNull())
            value.setAsFloat(0);
    }
}

void IbsCbsChecks::classificationExit()
{
    db::DataSet &row = currentRow();
    db::Field &description = row.FieldByName(QStringLiteral("DESC_CLASS_TRIB_IBS_CBS"));
    const QString code = row.FieldByName(kClassificationField).AsString();
    if (formControl<QLineEdit>(m_form, "edtClassTrib").text().trimmed().isEmpty()) {
        description.Clear();
        // A blank edit resets the classification, so showRates treats it as unregistered and
        // leaves the reductions blank.
        m_classification = {};
    } else {
        m_classification = IbsCbsClassification::read(code);
        if (m_classification.registered)
            description.setAsString(m_classification.description);
        else
            description.Clear();
        // The classification is judged against the situation the row holds at this moment.
        const auto fault = m_classification.faultUnder(code,
                                                       row.FieldByName(kSituationField).AsString());
        if (fault) {
            framework::UserFeedback::warning(&m_form, ibsCbsText(*fault));
            framework::UserFeedback::focusIfPossible(
                    &formControl<QLineEdit>(m_form, "edtClassTrib"));
        }
    }
    showRates();
}

void IbsCbsChecks::showRates()
{
    // Nothing changes on screen when IbsCbsTables::appliesTo rejects the row.
    if (!IbsCbsTables::appliesTo(m_row))
        return;
    const bool known = m_classification.registered;
    formControl<QLabel>(m_form, "txtRedIbs")
            .setText(known ? percent(m_classification.reductionIbs) : QString());
    formControl<QLabel>(m_form, "txtRedCbs")
            .setText(known ? percent(m_classification.reductionCbs) : QString());
    const struct
    {
        QLabel *text;
        const char *rate;
        double reduction;
    } effective[] = {{&formControl<QLabel>(m_form, "txtAliqEfetIbsUf"),
                      "ALIQUOTA_IBS_UF",
                      m_classification.reductionIbs},
                     {&formControl<QLabel>(m_form, "txtAliqEfetIbsMun"),
                      "ALIQUOTA_IBS_MUN",
                      m_classification.reductionIbs},
                     {&formControl<QLabel>(m_form, "txtAliqEfetCbs"),
                      "ALIQUOTA_CBS",
                      m_classification.reductionCbs}};
    for (const auto &[text, rate, reduction] : effective) {
        const db::Field *value = m_row->FindField(QLatin1String(rate));
        // The effective rate is rate × (1 − reduction / 100); e.g. a rate of 10 with a reduction
        // of 40 shows 6. A missing or null rate field leaves its label blank.
        text->setText(!value || value->IsNull()
                              ? QString()
                              : percent(value->AsFloat() * (1 - reduction / 100)));
    }
}

db::DataSet &IbsCbsChecks::currentRow() const
{
    // No row is a bug rather than a user error, as a missing control is for formControl.
    if (!m_row)
        throw std::logic_error("The rule screen has no row to check");
    return *m_row;
}

} // namespace korva::cte_rules
