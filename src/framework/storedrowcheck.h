#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace korva::db {
class Query;
}

namespace korva::framework {

// What a detail screen's save compares before it writes, so that it never
// overwrites a change it has not seen: the row of `table` whose `keyField`
// is the edited row's key, read inside the save's transaction (locked with
// SELECT ... FOR UPDATE on a server; on the embedded file the transaction
// already holds the write lock), against the values the edited row was read
// with. Any difference, or no row at all, means another session changed or
// deleted it since.
struct StoredRowCheck
{
    QString table;
    QString keyField;
    // The user's sentence for a row another session changed (or deleted)
    // after it was read, from what the database knows of that change. Runs
    // inside the save's transaction.
    std::function<QString(const QVariant &key, bool deleted)> describe;

    // That sentence when the stored row is no longer the one the current row
    // of `edited` was read from; none when it is, or for a row not yet stored.
    std::optional<QString> conflict(const db::Query &edited) const;
};

} // namespace korva::framework
