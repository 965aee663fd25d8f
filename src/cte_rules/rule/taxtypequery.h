#pragma once

#include <QString>
#include <QStringList>

namespace korva::cte_rules {

// A code's tax type and the second column of its type query (reduction
// type or zero-rate flag). An empty or unregistered code reads 0, 0.
struct TaxType
{
    int type = 0;
    int second = 0;
};

// Runs a type query on a query of its own, gone before this returns (also
// when it fails), binding `code` as text to `parameter`.
TaxType readTaxType(const QStringList &statement, const QString &parameter, const QString &code);

} // namespace korva::cte_rules
