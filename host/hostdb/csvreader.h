#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace korva::host {

// Reads comma-separated UTF-8 text: first line the header, fields with a
// comma or quote enclosed in double quotes ("" inside stands for ").
class CsvReader
{
public:
    // Rows of fields, header included; throws HostError on a malformed text
    // or a row whose field count differs from the header's.
    static QList<QStringList> parse(const QString &text, const QString &sourceName);
};

} // namespace korva::host
