/*
 * The 27 state codes, and the interstate ICMS rate in the preview's scaled units: 70000 and 120000
 * are the 7% and 12% of the Senate rule, chosen by whether the origin is in the listed richer
 * group and the destination outside it.
 */
#include "cte_rules/preview/interstaterate.h"

namespace korva::cte_rules {

const QStringList &brazilianStates()
{
    static const QStringList states = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO",
                                       "MA", "MG", "MS", "MT", "PA", "PB", "PE", "PI", "PR",
                                       "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
    return states;
}

std::optional<Rate> senateInterstateRate(const QString &from, const QString &to)
{
    // The same state has no interstate rate; difalGroup is called only when the states differ.
    if (from == to)
        return std::nullopt;
    static const QStringList southAndSoutheastButEs = {"MG", "PR", "RJ", "RS", "SC", "SP"};
    const bool fromRicherStates = southAndSoutheastButEs.contains(from);
    const bool toOtherRegions = !southAndSoutheastButEs.contains(to);
    return fromRicherStates && toOtherRegions ? 70000 : 120000;
}

} // namespace korva::cte_rules
