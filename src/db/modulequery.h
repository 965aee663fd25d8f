#pragma once

#include "db/databasealias.h"
#include "db/query.h"
#include "db/updatesql.h" // query.h needs it complete

#include <QStringList>

namespace korva::db {

// A query on the module's connection holding the given lines.
class ModuleQuery : public Query
{
public:
    explicit ModuleQuery(const QStringList &lines)
    {
        setDatabaseName(kDatabaseAlias);
        SQL() = lines;
    }
};

} // namespace korva::db
