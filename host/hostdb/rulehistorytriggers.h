#pragma once

#include <QSqlDatabase>

namespace korva::host {

// The triggers that write KORVA_FIS__CTE_REGRA_HISTORICO in the transaction
// of each insert, update and delete of a CT-e rule. They are made from the
// rule table's own columns, so that every column is recorded, also one a
// later schema step adds: the host makes them again after every step.
class RuleHistoryTriggers
{
public:
    // Makes the triggers anew on a file that has the history table; does
    // nothing on one that has not had that step yet. Throws HostError.
    static void rebuild(QSqlDatabase &db);
    // Whether the file's triggers are exactly those rebuild() makes: a
    // stray statement may have dropped or changed one. Throws HostError.
    static bool intact(QSqlDatabase &db);
};

} // namespace korva::host
