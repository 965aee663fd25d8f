#include "cte_rules/list/ibscbschecks.h"

#include "cte_rules/list/ratefield.h"
#include "cte_rules/rule/regracte_sql.h"
#include "cte_rules/rule/taxrates.h"
#include "cte_rules/list/tf_regrasctedetalhe.h"
#include "framework/userfeedback.h"
#include "db/databasealias.h"
#include "db/dataset.h"
#include "db/displayformat.h"
#include "db/field.h"
#include "db/query.h"
#include "framework/dbedit.h"
#include "routines/rotinas.h"

#include <QLabel>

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

IbsCbsClassification IbsCbsClassification::read(const QString &code)
{
    IbsCbsClassification classification;
    if (code.trimmed().isEmpty())
        return classification;
    db::Query query;
    query.setDatabaseName(db::kDatabaseAlias);
    query.SQL() = QStringList{
            QStringLiteral(" select /*PRG#9106*/ descricao, perc_reducao_ibs, perc_reducao_cbs,"),
            QStringLiteral("        case when %1 then 1 else 0 end usavel_cte")
                    .arg(QLatin1String(IbsCbsChecks::kUsableInCte)),
            QStringLiteral("   from korva_fis.classificacao_trib_ibs_cbs "),
            QStringLiteral("  where codigo_classificacao = :classificacao ")};
    query.ParamByName(QStringLiteral("classificacao")).setAsString(code.trimmed());
    query.Open();
    if (query.IsEmpty())
        return classification;
    classification.registered = true;
    classification.description = query.Fields(0).AsString();
    classification.reductionIbs = query.Fields(1).AsFloat();
    classification.reductionCbs = query.Fields(2).AsFloat();
    classification.usableInCte = query.Fields(3).AsInteger() == 1;
    return classification;
}

std::optional<IbsCbsText> IbsCbsClassification::faultUnder(const QString &code,
                                                           const QString &situation) const
{
    if (!registered)
        return IbsCbsText::UnknownClassification;
    if (code.trimmed().left(3) != situation.trimmed())
        return IbsCbsText::ClassificationOfAnotherSituation;
    if (!usableInCte)
        return IbsCbsText::ClassificationNotForCte;
    return std::nullopt;
}

TaxType ibsCbsIndicators(const QString &situation)
{
    return taxRateRule(kSituationField).readType(situation);
}

IbsCbsChecks::IbsCbsChecks(TF_RegrasCTeDetalhe &form)
    : m_form(form)
{}

bool IbsCbsChecks::appliesTo(const db::DataSet *row)
{
    return row && row->FindField(kSituationField);
}

void IbsCbsChecks::situationExit()
{
    db::DataSet &row = currentRow();
    db::Field &description = row.FieldByName(QStringLiteral("DESC_SIT_TRIB_IBS_CBS"));
    if (m_form.edtCstIbsCbs->text().trimmed().isEmpty()) {
        description.Clear();
    } else {
        const QVariant found = routines::BuscaCampo(QLatin1String(kSituationTable),
                                                    QStringLiteral("DESCRICAO"),
                                                    QLatin1String(kSituationKey),
                                                    {},
                                                    row.FieldByName(kSituationField).Value());
        if (found.isNull()) {
            UserFeedback::warning(&m_form, ibsCbsText(IbsCbsText::UnknownSituation));
            description.Clear();
            UserFeedback::focusIfPossible(m_form.edtCstIbsCbs);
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
        auto *edit = m_form.findChild<framework::DbEdit *>(QLatin1String(rate.edit));
        db::Field &value = currentRow().FieldByName(QLatin1String(rate.field));
        if (!TaxRateRule::opens(rate.opensWhen, indicators)) {
            RateField::close(*edit, value);
            continue;
        }
        RateField::open(*edit);
        if (value.IsNull())
            value.setAsFloat(0);
    }
}

void IbsCbsChecks::classificationExit()
{
    db::DataSet &row = currentRow();
    db::Field &description = row.FieldByName(QStringLiteral("DESC_CLASS_TRIB_IBS_CBS"));
    const QString code = row.FieldByName(kClassificationField).AsString();
    if (m_form.edtClassTrib->text().trimmed().isEmpty()) {
        description.Clear();
        m_classification = {};
    } else {
        m_classification = IbsCbsClassification::read(code);
        if (m_classification.registered)
            description.setAsString(m_classification.description);
        else
            description.Clear();
        const auto fault = m_classification.faultUnder(code,
                                                       row.FieldByName(kSituationField).AsString());
        if (fault) {
            UserFeedback::warning(&m_form, ibsCbsText(*fault));
            UserFeedback::focusIfPossible(m_form.edtClassTrib);
        }
    }
    showRates();
}

void IbsCbsChecks::showRates()
{
    if (!appliesTo(m_row))
        return;
    const bool known = m_classification.registered;
    m_form.txtRedIbs->setText(known ? percent(m_classification.reductionIbs) : QString());
    m_form.txtRedCbs->setText(known ? percent(m_classification.reductionCbs) : QString());
    const struct
    {
        QLabel *text;
        const char *rate;
        double reduction;
    } effective[] = {{m_form.txtAliqEfetIbsUf, "ALIQUOTA_IBS_UF", m_classification.reductionIbs},
                     {m_form.txtAliqEfetIbsMun, "ALIQUOTA_IBS_MUN", m_classification.reductionIbs},
                     {m_form.txtAliqEfetCbs, "ALIQUOTA_CBS", m_classification.reductionCbs}};
    for (const auto &[text, rate, reduction] : effective) {
        const db::Field *value = m_row->FindField(QLatin1String(rate));
        text->setText(!value || value->IsNull()
                              ? QString()
                              : percent(value->AsFloat() * (1 - reduction / 100)));
    }
}

db::DataSet &IbsCbsChecks::currentRow() const
{
    if (!m_row)
        throw std::logic_error("The rule screen has no row to check");
    return *m_row;
}

} // namespace korva::cte_rules
