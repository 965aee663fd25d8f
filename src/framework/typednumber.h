#pragma once

#include <QString>

#include <optional>

namespace korva::framework {

// A number as a person types it in this module: digits with one decimal
// comma, the whole part grouped by points in threes or not at all
// ("1.000.000,50", "1000000,50"); without a comma a lone point that groups
// nothing is the decimal separator ("7.6"). An exponent, a stray letter, a
// second comma or a point out of place makes it no number: nothing is read
// from such a text but its refusal.
struct TypedNumber
{
    bool negative = false;
    QString whole;    // digits, without leading zeros; "0" when there are none
    QString fraction; // the digits after the separator, as typed

    // "-1000000,50": the form the data layer reads.
    QString text() const;
};

// The number `text` holds; nothing when it holds none.
std::optional<TypedNumber> readTypedNumber(const QString &text);

} // namespace korva::framework
