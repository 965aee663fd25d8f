#pragma once

#include "cte_rules/rule/ibscbstexts.h"
#include "cte_rules/rule/taxtypequery.h"

#include <QString>

#include <optional>

namespace korva::db {
class DataSet;
}

namespace korva::cte_rules {

// The code tables of the IBS/CBS and what every part of the rules reads
// from them.
struct IbsCbsTables
{
    static constexpr char kSituationTable[] = "KORVA_FIS.SITUACAO_TRIBUTARIA_IBS_CBS";
    static constexpr char kSituationKey[] = "CODIGO_SITUACAO_IBS_CBS";
    static constexpr char kClassificationTable[] = "KORVA_FIS.CLASSIFICACAO_TRIB_IBS_CBS";
    static constexpr char kClassificationKey[] = "CODIGO_CLASSIFICACAO";
    // The classifications a CT-e may carry: "CTe" among their documents.
    static constexpr char kUsableInCte[] = "INSTR(',' || DOCUMENTOS || ',', ',CTe,') > 0";

    // Whether the rule has the IBS/CBS columns (the host's schema has them).
    static bool appliesTo(const db::DataSet *row);
};

// The IBS/CBS classification of a rule, as its table has it.
struct IbsCbsClassification
{
    bool registered = false;
    QString description;
    double reductionIbs = 0;
    double reductionCbs = 0;
    bool usableInCte = false;

    static IbsCbsClassification read(const QString &code);
    // What is wrong with the classification `code` under the situation
    // `situation`: unknown, of another situation (its first three digits),
    // or not for the CT-e; nothing when it fits.
    std::optional<IbsCbsText> faultUnder(const QString &code, const QString &situation) const;
};

// A situation's indicators "tributacao" (`type`) and "diferimento"
// (`second`), 1 for S and 0 otherwise; both 0 for an unknown situation.
TaxType ibsCbsIndicators(const QString &situation);

} // namespace korva::cte_rules
