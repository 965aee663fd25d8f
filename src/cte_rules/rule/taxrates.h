#pragma once

#include "cte_rules/rule/regracte_sql.h"
#include "cte_rules/rule/taxtypequery.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace korva::cte_rules {

// When a rate a tax situation governs may be typed; otherwise it is closed
// and holds 0.
enum class RateOpensWhen {
    Taxed,                  // tax type 1
    TaxedNotAtZeroRate,     // tax type 1 and not taxed at rate zero
    TaxedWithBaseReduction, // tax type 1 and reduction type 3
    Deferred,               // an IBS/CBS situation that defers
};

struct GovernedRate
{
    const char *field;
    const char *edit; // on the rule detail screen
    RateOpensWhen opensWhen;
};

// The rates one code of a rule governs, and the query that reads the code's
// tax type. The first rate leads: when it opens empty, the screen starts
// every rate of the code at 0.
struct TaxRateRule
{
    const char *codeField;
    QStringList typeQuery;
    QString parameter;
    std::vector<GovernedRate> rates;

    TaxType readType(const QString &code) const;
    static bool opens(RateOpensWhen when, const TaxType &type);
};

// Every code of the rule that governs rates: the issuing and entry
// PIS/COFINS, the entry ICMS and IPI within and outside the state, and the
// IBS/CBS situation when the rule has its columns.
const std::vector<TaxRateRule> &taxRateRules(IbsCbs ibsCbs);
// The rule of one code field, null for a field that governs no rate.
const TaxRateRule *findTaxRateRule(const QString &codeField);
// The same, raising DbError for a field that governs none.
const TaxRateRule &taxRateRule(const QString &codeField);

} // namespace korva::cte_rules
