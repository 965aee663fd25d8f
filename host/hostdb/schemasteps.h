#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace korva::host {

// A change to the host database made after files of it were in use. A
// file records the steps it has had, so an older file is brought up to
// date in place when it is opened and a new one gets every step.
struct SchemaStep
{
    int version;
    QString name;
    // Tables the step fills from the CSV file of the same data folder.
    QList<std::pair<QString, QString>> csvTables;

    // The step's statements: upgrade/<version>_<name>.sql, three digits.
    QString script() const;
};

// Every step, in the order they are applied. A new step is one more entry
// here with its script beside the others.
const QList<SchemaStep> &schemaSteps();

} // namespace korva::host
