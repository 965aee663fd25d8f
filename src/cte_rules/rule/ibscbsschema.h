#pragma once

#include "cte_rules/rule/regracte_sql.h"

namespace korva::cte_rules {

// Whether the host's schema has the IBS/CBS tables and the rule's columns
// for them, read on the module's connection. A host whose DBA has not yet
// run the change gets the rule screens as they were before it.
IbsCbs ibsCbsInHostSchema();

// Whether the host's schema also has the dates of the IBS/CBS tables: the
// standard rates by period and the classifications' validity (one change for
// the DBA). Without them nothing is checked by date.
bool ibsCbsDatesInHostSchema();

} // namespace korva::cte_rules
