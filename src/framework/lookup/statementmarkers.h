#pragma once

#include <QString>
#include <QStringList>

namespace korva::framework {

// The comment lines that split a list statement into its body, the filter
// part and the ordering part. The last occurrence of a marker counts. A
// marker is a line of its own: a filter or search value that holds the
// marker's text sits inside a literal on a line of conditions, never alone.
class StatementMarkers
{
public:
    static const QString Where;   // "/* Clausula WHERE */"
    static const QString OrderBy; // "/* Clausula ORDER BY */"

    static bool isMarker(const QString &line, const QString &marker);
    // Index of the last marker line, -1 when there is none.
    static qsizetype lastLine(const QStringList &lines, const QString &marker);
};

} // namespace korva::framework
