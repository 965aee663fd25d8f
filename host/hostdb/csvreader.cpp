/*
 * Splits comma-separated text into rows of fields with a single pass over its characters. The pass
 * tracks whether it is inside quotes, whether the current field has begun, and the line number
 * used in error messages. Blank lines are skipped, and every row after the first must have exactly
 * as many fields as the first one.
 */
#include "hostdb/csvreader.h"

#include "hostdb/hosterror.h"

namespace korva::host {

QList<QStringList> CsvReader::parse(const QString &text, const QString &sourceName)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    int line = 1;
    // Closes the current field and row. A row of one empty field is a blank line and is dropped.
    // Any other row is checked against the header: with a 4-field header, the row "a,b" throws "2
    // fields where the header has 4".
    const auto endRow = [&] {
        row.append(field);
        field.clear();
        fieldStarted = false;
        if (!(row.size() == 1 && row.first().isEmpty())) {
            if (!rows.isEmpty() && row.size() != rows.first().size())
                throw HostError(QStringLiteral("%1, line %2: %3 fields where the header has %4")
                                    .arg(sourceName).arg(line).arg(row.size()).arg(rows.first().size()));
            rows.append(row);
        }
        row.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes, a doubled quote yields one literal quote, and the second quote is
            // skipped.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                // Line breaks inside a quoted field stay in the value but still advance the count,
                // so later error messages give the file's real line.
                if (c == u'\n')
                    ++line;
                field += c;
            }
        } else if (c == u'"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == u',') {
            row.append(field);
            field.clear();
            fieldStarted = false;
        } else if (c == u'\n') {
            endRow();
            ++line;
        } else if (c != u'\r') {
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted)
        throw HostError(QStringLiteral("%1: a quoted field is never closed").arg(sourceName));
    // This closes a last row that has no trailing line break. A text ending in a line break leaves
    // nothing open here.
    if (fieldStarted || !row.isEmpty())
        endRow();
    return rows;
}

} // namespace korva::host
