/*
 * Sorts a query on the server by rewriting its statement lines. Everything from the last ORDER BY
 * marker is cut, a WHERE marker is added when the rule asks for it, and then the marker and a new
 * ORDER BY line are appended. The query is then closed and opened again.
 */
#include "framework/titlesort.h"

#include "framework/datasetview.h"
#include "framework/lookup/statementmarkers.h"

#include "db/datasource.h"
#include "db/dialect/sqlquote.h"
#include "db/field.h"
#include "db/query.h"

#include <QApplication>
#include <QCursor>

#include <algorithm>

namespace korva::framework {

QString TitleSort::orderByLine(const QString &fieldName, const QString &direction)
{
    QString line = QStringLiteral("ORDER BY ") + db::quotedIdentifier(fieldName);
    if (!direction.isEmpty())
        line += QLatin1Char(' ') + direction;
    return line;
}

void TitleSort::rewrite(QStringList &sql, const QString &orderByLine, WhereMarker rule)
{
    const bool hasWhere = StatementMarkers::lastLine(sql, StatementMarkers::Where) >= 0;
    // A marker on the first line does not count.
    const qsizetype orderByAt
            = std::max<qsizetype>(StatementMarkers::lastLine(sql, StatementMarkers::OrderBy), 0);
    if (orderByAt > 0)
        sql.erase(sql.begin() + orderByAt, sql.end());
    const bool addWhere = rule == WhereMarker::WhenAbsent ? !hasWhere : orderByAt == 0;
    if (addWhere)
        sql.append(StatementMarkers::Where);
    sql.append(StatementMarkers::OrderBy);
    sql.append(orderByLine);
}

void TitleSort::sort(db::Query &query, const QString &orderByLine, WhereMarker rule)
{
    // The guard restores the cursor even when Close, the rewrite or Open throws.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct RestoreCursor
    {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    query.Close();
    rewrite(query.SQL(), orderByLine, rule);
    query.Open();
}

void TitleSort::sortColumn(const DatasetView &grid,
                           int column,
                           const QString &direction,
                           WhereMarker rule)
{
    const db::Field *field = grid.fieldAt(column);
    // Only a grid whose data set is a Query can be sorted; any other data set gives null and
    // nothing happens.
    auto *query = grid.dataSource() ? dynamic_cast<db::Query *>(grid.dataSource()->dataSet())
                                    : nullptr;
    if (field && query)
        sort(*query, orderByLine(field->FieldName(), direction), rule);
}

} // namespace korva::framework
