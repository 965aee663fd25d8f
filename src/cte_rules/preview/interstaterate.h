#pragma once

#include "cte_rules/preview/fixedpoint.h"

#include <QStringList>

#include <optional>

namespace korva::cte_rules {

// The 27 federative units by their two-letter codes, in alphabetical order.
const QStringList &brazilianStates();

// The interstate ICMS rate the Senate sets for a service from `from` to `to`:
// 7% from the South and Southeast but Espírito Santo to the North, Northeast,
// Centre-West and Espírito Santo, 12% between any other two states; nothing
// within one state, whose own internal rate applies.
std::optional<Rate> senateInterstateRate(const QString &from, const QString &to);

} // namespace korva::cte_rules
