/*
 * Reads what the rule checks need from the IBS/CBS code tables: whether a row carries the columns,
 * a classification's description, reductions and CT-e use in one query, and a situation's
 * indicators through the tax rate rule. read() builds the IbsCbsClassification that faultUnder()
 * then judges against a situation.
 */
#include "cte_rules/rule/ibscbsfacts.h"

#include "cte_rules/rule/taxrates.h"
#include "db/databasealias.h"
#include "db/dataset.h"
#include "db/field.h"
#include "db/query.h"

namespace korva::cte_rules {

bool IbsCbsTables::appliesTo(const db::DataSet *row)
{
    return row && row->FindField(QStringLiteral("SITUACAO_TRIBUTARIA_IBS_CBS"));
}

IbsCbsClassification IbsCbsClassification::read(const QString &code)
{
    IbsCbsClassification classification;
    // A blank code gives the default, unregistered classification without running a query.
    if (code.trimmed().isEmpty())
        return classification;
    db::Query query;
    query.setDatabaseName(db::kDatabaseAlias);
    // The CT-e condition becomes a computed 0/1 column, so all four facts come from one row and
    // are read below by position.
    query.SQL() = QStringList{
            QStringLiteral(" select /*PRG#9106*/ descricao, perc_reducao_ibs, perc_reducao_cbs,"),
            QStringLiteral("        case when %1 then 1 else 0 end usavel_cte")
                    .arg(QLatin1String(IbsCbsTables::kUsableInCte)),
            QStringLiteral("   from korva_fis.classificacao_trib_ibs_cbs "),
            QStringLiteral("  where codigo_classificacao = :classificacao ")};
    query.ParamByName(QStringLiteral("classificacao")).setAsString(code.trimmed());
    query.Open();
    // When no row is found, registered stays false, and faultUnder reports that as
    // UnknownClassification.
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
    // Example: classification 000001 passes this step under situation 000 but is of another
    // situation under 200; both codes are trimmed first.
    if (code.trimmed().left(3) != situation.trimmed())
        return IbsCbsText::ClassificationOfAnotherSituation;
    if (!usableInCte)
        return IbsCbsText::ClassificationNotForCte;
    return std::nullopt;
}

TaxType ibsCbsIndicators(const QString &situation)
{
    return taxRateRule(QStringLiteral("SITUACAO_TRIBUTARIA_IBS_CBS")).readType(situation);
}

} // namespace korva::cte_rules
