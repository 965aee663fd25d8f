#pragma once

#include <QVariantMap>

#include <gtest/gtest.h>

// Whether a row read from the database (column name to value, as
// FreshHostDatabase::row() gives it) holds what a test expects: a text
// compares as text, a number to within 1e-9, an invalid QVariant expects
// null. The failure names every column that differs, and every expected
// column the row lacks; an empty row fails as no row at all.
::testing::AssertionResult rowMatches(const QVariantMap &row, const QVariantMap &expected);
