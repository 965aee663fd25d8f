/*
 * Reads and writes separator-delimited text. parse runs one pass over the characters with a
 * quoted/unquoted state: characters collect into a field, endField moves the field into the
 * record, and endRecord moves the record into the result. line writes one record and quotes only
 * the fields that need it.
 */
#include "db/csvtext.h"

#include "db/dberror.h"

namespace korva::db {

QList<CsvText::Record> CsvText::parse(const QString &text, QChar separator)
{
    QList<Record> records;
    Record record;
    QString field;
    bool quoted = false;
    // Set once a field has content or an opening quote. A quote opens quoting only at the start of
    // a field, so in ab"c the quote stays as text.
    bool fieldStarted = false;
    int line = 1;
    // Where the open quote was, for the error raised when the text ends inside it.
    int quoteLine = 0;
    record.line = 1;
    const auto endField = [&] {
        record.fields.append(field);
        field.clear();
        fieldStarted = false;
    };
    const auto endRecord = [&] {
        endField();
        // A record of one empty field comes from a blank line (or one holding only CR) and is
        // dropped; a line holding only a separator gives two empty fields and is kept.
        if (!(record.fields.size() == 1 && record.fields.first().isEmpty()))
            records.append(record);
        record.fields.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes, "" is one literal quote, so "a""b" reads as a"b. A lone quote ends
            // quoting but not the field: "ab"cd reads as abcd.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                // Breaks inside a quoted field still count, so later records report their true
                // starting line.
                if (c == u'\n')
                    ++line;
                field += c;
            }
        } else if (c == u'"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
            quoteLine = line;
        } else if (c == separator) {
            endField();
        } else if (c == u'\n') {
            endRecord();
            record.line = ++line;
        } else if (c != u'\r') {
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted)
        throw DbError(
                QStringLiteral("the quoted field opened on line %1 is never closed").arg(quoteLine));
    // Keeps a last record that has no final line break. Text ending in LF leaves nothing started
    // here, so it adds no empty record.
    if (fieldStarted || !record.fields.isEmpty())
        endRecord();
    return records;
}

QString CsvText::line(const QStringList &fields, QChar separator)
{
    QString out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += separator;
        const QString &field = fields.at(i);
        const bool needsQuotes = field.contains(separator) || field.contains(u'"')
                                 || field.contains(u'\n') || field.contains(u'\r');
        if (!needsQuotes) {
            out += field;
            continue;
        }
        out += u'"';
        out += QString(field).replace(QStringLiteral("\""), QStringLiteral("\"\""));
        out += u'"';
    }
    return out;
}

} // namespace korva::db
