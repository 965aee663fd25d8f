#pragma once

#include <QString>
#include <QStringList>

namespace korva::framework {

// The comment lines that split a list statement into its body, the filter
// part and the ordering part. The last occurrence of a marker counts.
class StatementMarkers
{
public:
    static const QString Where;   // "/* Clausula WHERE */"
    static const QString OrderBy; // "/* Clausula ORDER BY */"

    // Index of the last line containing the marker, -1 when there is none.
    static qsizetype lastLine(const QStringList &lines, const QString &marker);
};

} // namespace korva::framework
