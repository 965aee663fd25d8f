#include "framework/lookup/statementmarkers.h"

namespace korva::framework {

const QString StatementMarkers::Where = QStringLiteral("/* Clausula WHERE */");
const QString StatementMarkers::OrderBy = QStringLiteral("/* Clausula ORDER BY */");

qsizetype StatementMarkers::lastLine(const QStringList &lines, const QString &marker)
{
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines.at(i).contains(marker))
            return i;
    }
    return -1;
}

} // namespace korva::framework
