#pragma once

#include "framework/storedrowcheck.h"

namespace korva::cte_rules {

// The detail screen's check before a save: the stored rule against the rule
// as it was read, and, when another session changed or deleted it since,
// who did and when, from the rule's history.
framework::StoredRowCheck ruleStoredRowCheck();

} // namespace korva::cte_rules
