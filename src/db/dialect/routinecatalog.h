#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QStringList>

#include <optional>

namespace korva::db {

// A host routine as the database file defines it (table DIALECT_ROUTINE).
struct Routine
{
    enum class Kind { Function, Procedure };
    Kind kind;
    QStringList bodies; // one expression, or the statements in order
};

// Looks routines up by upper-case name on one connection, each name once
// per translation.
class RoutineCatalog
{
public:
    explicit RoutineCatalog(const QSqlDatabase &db);

    std::optional<Routine> find(const QString &upperName);

private:
    QSqlDatabase m_db;
    std::optional<bool> m_hasTable;
    QHash<QString, std::optional<Routine>> m_cache;
};

} // namespace korva::db
