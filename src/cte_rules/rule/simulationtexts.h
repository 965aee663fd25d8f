#pragma once

#include "framework/core/formtranslation.h"

namespace korva::cte_rules {

// The texts of the CT-e preview: its window, its inputs and messages, and
// the readable names of what the `imp` group carries.
enum class SimulationText {
    Caption,
    Button,
    ButtonHint,
    CopyButton,
    CopyHint,
    ServiceGroup,
    XmlGroup,
    ObservationGroup,
    ServiceValue,
    StartState,
    EndState,
    TakerContributor,
    IcmsRate,
    BaseReduction,
    ObservationCaseLabel,
    CaseFleet,
    CaseSubcontractedPerson,
    CaseSubcontractedCompany,
    CaseSubcontracting,
    ItemColumn,
    ValueColumn,
    CalculationColumn,
    InvalidMoney,
    InvalidRate,
    MoneyOutOfRange,
    RateOutOfRange,
    MissingIcmsCst,
    DoubleBaseAtHundred,
    BaseZero,
    DestinationReductionShown,
    NoDeductionOutsideTransition,
    DeductIcms,
    DeductIcmsUfFim,
    DeductFcpUfFim,
    DeductPis,
    DeductCofins,
    PisCofinsExtinct,
    TotalIsServiceValue,
    IssueDate,
    SchemaValid,
    SchemaInvalid,
    Warning,
    IcmsWithoutRate,
    CfopWithinState,
    CfopBetweenStates,
    CfopAbroad,
};

// In Portuguese, Spanish and English, for a form's translation.
const framework::FormTranslation::Texts &simulationTexts(SimulationText id);
// In the module's active language.
QString simulationText(SimulationText id);
// What a field of the `imp` group holds ("vBC": "Base de cálculo"), in the
// active language; the field's own name for one without a text.
QString simulationFieldText(const QString &field);

} // namespace korva::cte_rules
