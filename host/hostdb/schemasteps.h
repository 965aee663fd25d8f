#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace korva::host {

// A table a schema step fills from a CSV file of the data folder.
struct CsvLoad
{
    QString file;
    QString table;
    // When set, a row whose key the table already holds is merged instead of
    // inserted: a new database takes the file's row, a database in use before
    // the step only the `upgradedColumns`, keeping the rest of its own row.
    QString key;
    QStringList upgradedColumns;
};

// A change to the host database made after files of it were in use. A
// file records the steps it has had, so an older file is brought up to
// date in place when it is opened and a new one gets every step.
struct SchemaStep
{
    int version;
    QString name;
    QList<CsvLoad> csvTables;

    // The step's statements: upgrade/<version>_<name>.sql, three digits.
    QString script() const;
};

// Every step, in the order they are applied. A new step is one more entry
// here with its script beside the others.
const QList<SchemaStep> &schemaSteps();

} // namespace korva::host
