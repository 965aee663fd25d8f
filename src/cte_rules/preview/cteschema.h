#pragma once

#include <QString>

#include <optional>

namespace korva::cte_rules {

struct XmlElement;

// The `imp` group checked against the official CT-e 4.00 schema types (the
// ICMS group as TImp, IBSCBS as TTribCTe, the amounts and rates in their
// formats), with libxml2.
struct CteSchema
{
    // None when the schema accepts the group; otherwise the validator's
    // first error, led by the path of the element it concerns.
    static std::optional<QString> firstError(const XmlElement &imp);
};

} // namespace korva::cte_rules
