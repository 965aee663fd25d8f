/*
 * Reads the user's insert, update and delete restrictions from the server with one single-row
 * query, and turns each column into a flag that is true only when the column holds exactly 1.
 */
#include "framework/userrights.h"

#include "db/databasealias.h"
#include "db/field.h"
#include "db/query.h"

#include <memory>

namespace korva::framework {

namespace {
bool withheld(const db::Query &query, const char *column)
{
    const db::Field &field = query.FieldByName(QString::fromLatin1(column));
    // A null column or any value other than 1, such as 0 or 2, counts as granted.
    return !field.IsNull() && field.AsFloat() == 1.0;
}
} // namespace

UserRights UserRights::read(QObject *owner)
{
    // The unique_ptr deletes the query when read returns, so it lives only for this one read.
    auto query = std::make_unique<db::Query>(owner);
    query->setDatabaseName(db::kDatabaseAlias);
    // NVL turns a null from a rights function into 0, which grants the right.
    query->SQL() << QStringLiteral("SELECT NVL(korva.pkg_korva.get_NO_INSERT,0) NO_INSERT, "
                                   "NVL(korva.pkg_korva.get_NO_UPDATE,0) NO_UPDATE, "
                                   "NVL(korva.pkg_korva.get_NO_DELETE,0) NO_DELETE from DUAL");
    query->Open();
    UserRights rights;
    rights.NO_Insert = withheld(*query, "NO_INSERT");
    rights.NO_Update = withheld(*query, "NO_UPDATE");
    rights.NO_Delete = withheld(*query, "NO_DELETE");
    return rights;
}

} // namespace korva::framework
