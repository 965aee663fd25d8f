/*
 * Runs one tax-type query and turns the first row's first column, and its second column if the
 * query selects one, into integers. A missing row or a null column reads 0.
 */
#include "cte_rules/rule/taxtypequery.h"

#include "db/databasealias.h"
#include "db/field.h"
#include "db/query.h"

namespace korva::cte_rules {

namespace {

int integerOf(const db::Field &field)
{
    return field.IsNull() ? 0 : field.Value().toInt();
}

} // namespace

TaxType readTaxType(const QStringList &statement, const QString &parameter, const QString &code)
{
    db::Query query;
    query.setDatabaseName(db::kDatabaseAlias);
    query.SQL() = statement;
    query.ParamByName(parameter).setAsString(code);
    query.Open();
    TaxType result;
    if (!query.IsEmpty()) {
        result.type = integerOf(query.Fields(0));
        // A query that selects a single column leaves `second` at its default of 0.
        if (query.FieldCount() > 1)
            result.second = integerOf(query.Fields(1));
    }
    return result;
}

} // namespace korva::cte_rules
