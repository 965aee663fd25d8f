#pragma once

#include "cte_rules/rule/beforepoststeps.h"
#include "cte_rules/rule/regracte_sql.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>

#include <optional>

namespace korva::cte_rules {

struct TaxRateRule;
struct TaxType;

// The database's answers for many rules, asked once per code: a file or a
// mass change repeats the same few codes on every rule.
class RuleLookups
{
public:
    QVariant lookUp(const QString &table,
                    const QString &column,
                    const QString &keyColumn,
                    const QString &filter,
                    const QVariant &key);
    TaxType taxType(const TaxRateRule &rule, const QString &code);
    IbsCbsClassification classification(const QString &code);

private:
    QHash<QString, QVariant> m_values;
    QHash<QString, std::pair<int, int>> m_taxTypes;
    QHash<QString, IbsCbsClassification> m_classifications;
};

// The check of a rule's values without a screen (a line of a rule file, a
// version made by a mass change), on the dataset's current row: what its
// save on the detail screen would check, the codes' own
// checks, and that the row holds nothing the screen would have cleared (a
// rate its tax situation closes, a base-zero flag it does not allow, a
// collection instruction without the deduction). The first finding is the
// row's; the row is completed as a save completes it.
class RuleValuesCheck
{
public:
    RuleValuesCheck(IbsCbs ibsCbs, RuleLookups &lookups)
        : m_ibsCbs(ibsCbs)
        , m_lookups(lookups)
    {}

    struct Result
    {
        std::optional<QString> finding;
        // A rule outside the Simples Nacional without IBS/CBS: the save asks first.
        bool withoutIbsCbs = false;
    };
    Result check(db::DataSet &row);

private:
    QSet<QString> closedRates(const db::DataSet &row);
    std::optional<QString> unregisteredCode(const db::DataSet &row);
    std::optional<QString> valueTheScreenWouldClear(const db::DataSet &row,
                                                    const QSet<QString> &closed);

    IbsCbs m_ibsCbs;
    RuleLookups &m_lookups;
};

} // namespace korva::cte_rules
