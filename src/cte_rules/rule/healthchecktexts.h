#pragma once

#include "framework/core/formtranslation.h"

namespace korva::cte_rules {

// The texts of the rules' health check: its window, its severities and its
// findings. A "%1" in a finding stands for a value of the rule.
enum class HealthCheckText {
    Caption,
    Button,
    ButtonHint,
    CodeColumn,
    DescriptionColumn,
    SeverityColumn,
    FieldColumn,
    MessageColumn,
    Error,
    Warning,
    IcmsCstNotAccepted,
    SimplesWithOtherCst,
    CfopNotTransport,
    NonContributorWithoutDifal,
    PovertyFundAbove2,
    CodeNotRegistered,
    InstructionNotA,
    TaxedPisWithoutRate,
    TaxedCofinsWithoutRate,
    IbsCbsMissing,
    ObservationTooLong,
    UnpairedMark,
    UnknownPlaceholder,
    SameTaxesAs,
    TaxesField,
    RuleNotListed,
    ReferenceDate,
    RateDiffersFromPeriod,
    PeriodRateMissing,
    NoStandardRates,
    ClassificationNotValid,
    ContributionsEnd,
};

// In Portuguese, Spanish and English, for a form's translation.
const framework::FormTranslation::Texts &healthCheckTexts(HealthCheckText id);
// In the module's active language.
QString healthCheckText(HealthCheckText id);
// The caption of a rule's column as a finding names it, in the active
// language; the column name itself for a column without one.
QString healthCheckFieldCaption(const QString &column);

} // namespace korva::cte_rules
