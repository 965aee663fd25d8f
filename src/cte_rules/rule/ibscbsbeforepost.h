#pragma once

namespace korva::cte_rules {

class BeforePostSteps;

// The IBS/CBS steps of the check of a rule before it is written, after the
// others: a situation comes with a classification; rates and deferral lie
// between 0 and 100; the situation exists and the classification belongs to
// it and may go on a CT-e; a rule outside the Simples Nacional without
// IBS/CBS is saved only when the user says so. A rule without the IBS/CBS
// columns passes.
void checkIbsCbs(const BeforePostSteps &steps);

} // namespace korva::cte_rules
