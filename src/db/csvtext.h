#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

namespace korva::db {

// Delimited text as data files carry it: records of fields split by a
// separator, a field holding the separator, a quote or a line break enclosed
// in double quotes ("" inside stands for one quote). Nothing in a field is
// ever interpreted: what is between the separators is the value.
class CsvText
{
public:
    struct Record
    {
        int line = 0; // line of the text where the record starts, from 1
        QStringList fields;
    };

    // The records of `text`; blank lines are skipped, CR LF reads as LF.
    // Raises DbError when a quoted field is never closed.
    static QList<Record> parse(const QString &text, QChar separator);

    // One record as a line (without its line break), quoting where needed.
    static QString line(const QStringList &fields, QChar separator);
};

} // namespace korva::db
