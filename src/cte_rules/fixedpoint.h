#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace korva::cte_rules {

// Amounts as the CT-e writes them, held exactly: money in cents and rates in
// ten-thousandths of a percent (12% is 120000), so that a value rounds half
// up once, from its exact quotient, and never from a binary fraction.
using Cents = qint64;
using Rate = qint64;
constexpr Rate kHundredPercent = 1'000'000;
// The CT-e layout's largest amount: 13 whole digits and 2 decimals.
constexpr Cents kMaxMoney = 999'999'999'999'999;

// numerator / denominator to the nearest whole number, halves away from zero.
qint64 roundedQuotient(__int128 numerator, __int128 denominator);
// amount × rate / 100.
Cents percentOf(Cents amount, Rate rate);
// A rate the database holds; nothing unless it is 0 to 100 with at most
// four decimals.
std::optional<Rate> rateOf(double percent);
// A number typed as the module reads typed numbers ("1.234,56"), scaled by
// 10^decimals; nothing when it is no number, is negative or has more than
// `decimals` decimals. A whole part longer than the layout's 13 digits reads
// as the largest value, beyond every range.
std::optional<qint64> parseScaled(const QString &text, int decimals);

// As the CT-e layout writes them: "1234.56"; a rate with two to four
// decimals ("12.00", "17.125").
QString xmlMoney(Cents amount);
QString xmlRate(Rate rate);
// As the screens show them: "1.234,56" and "12,00%".
QString shownMoney(Cents amount);
QString shownRate(Rate rate);

} // namespace korva::cte_rules
