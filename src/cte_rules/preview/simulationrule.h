#pragma once

#include "cte_rules/preview/simulacaocte.h"

#include <QVariantMap>

namespace korva::db {
class DataSet;
}

namespace korva::cte_rules {

// What a preview needs of the rule in the current row of `row`, saved or
// not, with its IBS/CBS situation's indicators and its classification's
// reductions read from their tables.
SimulacaoRegra simulationRuleOf(const db::DataSet &row);
// The same of a rule's values by column (a version's).
SimulacaoRegra simulationRuleOf(const QVariantMap &values);

} // namespace korva::cte_rules
