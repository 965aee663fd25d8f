#pragma once

#include "cte_rules/rule/ibscbstexts.h"
#include "cte_rules/rule/taxtypequery.h"

#include <QString>

#include <optional>

namespace korva::db {
class DataSet;
}

namespace korva::cte_rules {

class TF_RegrasCTeDetalhe;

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

// The checks that run when the IBS/CBS codes of the rule detail screen are
// left or chosen, as for the other taxes: the description shown or the code
// reported, the rates open when the situation is taxed ("tributacao" S),
// the deferral when it defers ("diferimento" S), closed at 0 otherwise; the
// classification's reductions and the effective rates shown beside them.
class IbsCbsChecks
{
public:
    static constexpr char kSituationTable[] = "KORVA_FIS.SITUACAO_TRIBUTARIA_IBS_CBS";
    static constexpr char kSituationKey[] = "CODIGO_SITUACAO_IBS_CBS";
    static constexpr char kClassificationTable[] = "KORVA_FIS.CLASSIFICACAO_TRIB_IBS_CBS";
    static constexpr char kClassificationKey[] = "CODIGO_CLASSIFICACAO";
    // The classifications a CT-e may carry: "CTe" among their documents.
    static constexpr char kUsableInCte[] = "INSTR(',' || DOCUMENTOS || ',', ',CTe,') > 0";

    explicit IbsCbsChecks(TF_RegrasCTeDetalhe &form);

    void setRow(db::DataSet *row) { m_row = row; }
    // Whether the rule has the IBS/CBS columns (the host's schema has them).
    static bool appliesTo(const db::DataSet *row);

    void situationExit();
    void classificationExit();
    // Reductions and effective rates from the row's rates; nothing without
    // a rule that has the columns.
    void showRates();

private:
    void situationRule(const QString &situation);
    db::DataSet &currentRow() const;

    TF_RegrasCTeDetalhe &m_form;
    db::DataSet *m_row = nullptr;
    IbsCbsClassification m_classification;
};

} // namespace korva::cte_rules
