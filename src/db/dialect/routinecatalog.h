#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

struct sqlite3;

namespace korva::db {

// A host routine as the database file defines it (table DIALECT_ROUTINE).
struct Routine
{
    enum class Kind { Function, Procedure };
    Kind kind;
    QStringList bodies; // one expression, or the statements in order
};

// The routines of one SQLite connection, read in one statement and kept
// for every statement the connection rewrites until the file changes: a
// change of schema (any connection), a commit of another connection, or a
// row written through this one.
class RoutineCatalog
{
public:
    // The catalogue that lives as long as the connection does (or until
    // detach()), fresh for the statement about to be rewritten. Null when it
    // cannot be attached; a caller then reads through a catalogue of its own.
    // Raises DbError when the file cannot be read.
    static RoutineCatalog *attached(sqlite3 *connection);

    // Forgets the connection's catalogue, so that the connection keeps no
    // pointer into this copy of the code. Fails while statements run.
    static bool detach(sqlite3 *connection);

    // Makes the next statement read the routines again.
    static void invalidate(sqlite3 *connection);

    explicit RoutineCatalog(sqlite3 *connection);

    // Reads the routines again when the file has changed since they were
    // read. Raises DbError when the file cannot be read (locked, say).
    void refresh();

    std::optional<Routine> find(const QString &upperName) const;

private:
    struct Stamp
    {
        qint64 schemaVersion = -1;
        qint64 dataVersion = -1;
        qint64 ownChanges = -1;
        bool operator==(const Stamp &) const = default;
    };

    Stamp currentStamp() const;
    void load();

    sqlite3 *m_connection;
    std::optional<Stamp> m_stamp;
    QHash<QString, Routine> m_routines;
};

} // namespace korva::db
