#pragma once

#include <QString>
#include <QStringList>

namespace korva::db {
class Query;
}

namespace korva::framework {

class DatasetView;

// Server-side sorting by a column title: the statement's ORDER BY section
// (from the last "/* Clausula ORDER BY */" line to the end) is rewritten
// and the query read again. Markers are whole lines (StatementMarkers).
class TitleSort
{
public:
    // When a "/* Clausula WHERE */" line is appended before the ORDER BY
    // section: when the statement has none (list screens), or whenever no
    // ORDER BY marker was found (detail screens).
    enum class WhereMarker { WhenAbsent, WhenNoOrderBy };

    // "ORDER BY "NAME"" with the direction appended when given ("ASC", "DESC").
    static QString orderByLine(const QString &fieldName, const QString &direction = {});

    // Rewrites the statement's lines. A marker on the first line does not count.
    static void rewrite(QStringList &sql, const QString &orderByLine, WhereMarker rule);

    // Rewrites the query's statement and opens it again with the hourglass
    // cursor; a failure to open leaves the statement rewritten and the query closed.
    static void sort(db::Query &query, const QString &orderByLine, WhereMarker rule);

    // Sorts the query under a grid by the field of one of its columns;
    // does nothing outside the columns or when the grid shows no query.
    static void sortColumn(const DatasetView &grid,
                           int column,
                           const QString &direction,
                           WhereMarker rule);
};

} // namespace korva::framework
