/*
 * Checks a fetched row against the column values a test expects and builds one failure message
 * with each mismatch on its own line. Local helpers choose how to compare each expected value and
 * how to print it.
 */
#include "expectedrow.h"

#include <cmath>

namespace {

QString shown(const QVariant &value)
{
    // A null prints bare, while every other value is quoted, so a stored text null still reads
    // apart from a real null.
    return value.isNull() ? QStringLiteral("null")
                          : QLatin1Char('"') + value.toString() + QLatin1Char('"');
}

bool holds(const QVariant &value, const QVariant &expected)
{
    // An invalid expected value asks for SQL null, so any present value fails.
    if (!expected.isValid())
        return value.isNull();
    if (expected.typeId() == QMetaType::QString)
        return value.toString() == expected.toString();
    // Anything that is not a string compares as a number: an expected 0.1 against a stored
    // 0.1000000001 differs by 1e-10 and passes.
    return std::abs(value.toDouble() - expected.toDouble()) <= 1e-9;
}

} // namespace

::testing::AssertionResult rowMatches(const QVariantMap &row, const QVariantMap &expected)
{
    // row() returns an empty map both for no row and for several rows, so the two cases share this
    // message.
    if (row.isEmpty())
        return ::testing::AssertionFailure() << "no row, or more than one, where one was expected";
    QStringList differences;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (!row.contains(it.key()))
            differences << it.key() + QStringLiteral(": no such column");
        else if (!holds(row.value(it.key()), it.value()))
            differences << it.key() + QStringLiteral(": holds ") + shown(row.value(it.key()))
                                   + QStringLiteral(", expected ") + shown(it.value());
    }
    if (differences.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differences.join(QLatin1Char('\n')).toStdString();
}
