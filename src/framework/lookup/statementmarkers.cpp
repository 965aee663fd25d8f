/*
 * Finds the marker comment lines of a list statement. A line matches only when, trimmed of
 * surrounding whitespace, it equals the marker exactly, and the search runs from the end so the
 * last marker wins.
 */
#include "framework/lookup/statementmarkers.h"

namespace korva::framework {

const QString StatementMarkers::Where = QStringLiteral("/* Clausula WHERE */");
const QString StatementMarkers::OrderBy = QStringLiteral("/* Clausula ORDER BY */");

bool StatementMarkers::isMarker(const QString &line, const QString &marker)
{
    return line.trimmed() == marker;
}

qsizetype StatementMarkers::lastLine(const QStringList &lines, const QString &marker)
{
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (isMarker(lines.at(i), marker))
            return i;
    }
    return -1;
}

} // namespace korva::framework
