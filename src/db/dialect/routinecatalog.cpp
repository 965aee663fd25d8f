#include "db/dialect/routinecatalog.h"

#include "db/dialect/sqlfunctions.h"
#include "db/dialect/sqliteerror.h"

#include <QMutex>

#include <utility>

#include <sqlite3.h>

namespace korva::db {

namespace {

QMutex registryLock;
QHash<sqlite3 *, RoutineCatalog *> &registry()
{
    static QHash<sqlite3 *, RoutineCatalog *> catalogues;
    return catalogues;
}

// The catalogue rides on a function of the connection that nothing calls:
// SQLite drops it, and so the catalogue, when the connection closes, so a
// later connection at the same address never finds a stranger's routines.
// Named per copy of the code, as the host and a plug-in each keep their own.
QByteArray lifetimeFunctionName()
{
    return QByteArrayLiteral("KORVA_DIALECT_CATALOG_")
           + QByteArray::number(SqlFunctions::ownToken(), 16);
}

void unused(sqlite3_context *context, int, sqlite3_value **)
{
    sqlite3_result_null(context);
}

void destroyCatalog(void *catalog)
{
    {
        QMutexLocker locker(&registryLock);
        for (auto it = registry().begin(); it != registry().end(); ++it) {
            if (it.value() == catalog) {
                registry().erase(it);
                break;
            }
        }
    }
    delete static_cast<RoutineCatalog *>(catalog);
}

// One statement of the catalogue's own. A file that cannot be read (busy
// with another connection's lock, say) raises: the statement about to be
// rewritten must fail, not run as if the file had no routines.
class Statement
{
public:
    // `optionalTable`: a file without that table is a file without routines.
    Statement(sqlite3 *connection, const char *sql, const char *optionalTable = nullptr)
        : m_connection(connection)
    {
        if (sqlite3_prepare_v2(connection, sql, -1, &m_statement, nullptr) == SQLITE_OK)
            return;
        const QByteArray message(sqlite3_errmsg(connection));
        const DbError error = sqliteError(connection);
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        const bool missing = optionalTable && (sqlite3_errcode(connection) & 0xFF) == SQLITE_ERROR
                             && message == QByteArray("no such table: ") + optionalTable;
        if (!missing)
            throw error;
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool next()
    {
        if (!m_statement)
            return false;
        const int rc = sqlite3_step(m_statement);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            throw sqliteError(m_connection);
        return rc == SQLITE_ROW;
    }
    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    QString text(int column) const
    {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column));
    }

private:
    sqlite3 *m_connection;
    sqlite3_stmt *m_statement = nullptr;
};

} // namespace

RoutineCatalog *RoutineCatalog::attached(sqlite3 *connection)
{
    if (!connection)
        return nullptr;
    RoutineCatalog *catalog = nullptr;
    {
        QMutexLocker locker(&registryLock);
        catalog = registry().value(connection);
    }
    if (!catalog) {
        catalog = new RoutineCatalog(connection);
        // On failure SQLite runs the destructor itself.
        if (sqlite3_create_function_v2(connection,
                                       lifetimeFunctionName().constData(),
                                       0,
                                       SQLITE_UTF8,
                                       catalog,
                                       unused,
                                       nullptr,
                                       nullptr,
                                       destroyCatalog)
            != SQLITE_OK)
            return nullptr;
        QMutexLocker locker(&registryLock);
        registry().insert(connection, catalog);
    }
    catalog->refresh();
    return catalog;
}

bool RoutineCatalog::detach(sqlite3 *connection)
{
    {
        QMutexLocker locker(&registryLock);
        if (!registry().contains(connection))
            return true;
    }
    return sqlite3_create_function_v2(connection,
                                      lifetimeFunctionName().constData(),
                                      0,
                                      SQLITE_UTF8,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr)
           == SQLITE_OK;
}

void RoutineCatalog::invalidate(sqlite3 *connection)
{
    QMutexLocker locker(&registryLock);
    if (RoutineCatalog *catalog = registry().value(connection))
        catalog->m_stamp.reset();
}

RoutineCatalog::RoutineCatalog(sqlite3 *connection)
    : m_connection(connection)
{}

void RoutineCatalog::refresh()
{
    if (!m_connection)
        return;
    // Forgotten first: after a failure the next statement reads them again.
    const std::optional<Stamp> known = std::exchange(m_stamp, std::nullopt);
    const Stamp stamp = currentStamp();
    if (known != stamp)
        load();
    m_stamp = stamp;
}

std::optional<Routine> RoutineCatalog::find(const QString &upperName) const
{
    const auto routine = m_routines.constFind(upperName);
    if (routine == m_routines.constEnd())
        return std::nullopt;
    return *routine;
}

// schema_version moves with any connection's change of schema, also one not
// yet committed on this connection; data_version with another connection's
// commit; the change count with every row this connection writes.
RoutineCatalog::Stamp RoutineCatalog::currentStamp() const
{
    Stamp stamp;
    Statement versions(
            m_connection,
            "SELECT schema_version, data_version FROM pragma_schema_version, pragma_data_version");
    if (!versions.next())
        throw DbError(QStringLiteral("The database file gave no schema version"));
    stamp.schemaVersion = versions.integer(0);
    stamp.dataVersion = versions.integer(1);
    stamp.ownChanges = sqlite3_total_changes64(m_connection);
    return stamp;
}

void RoutineCatalog::load()
{
    QHash<QString, Routine> routines;
    Statement rows(m_connection,
                   "SELECT NAME, KIND, BODY FROM DIALECT_ROUTINE ORDER BY NAME, STEP",
                   "DIALECT_ROUTINE");
    while (rows.next()) {
        const QString name = rows.text(0);
        auto routine = routines.find(name);
        if (routine == routines.end()) {
            const bool isFunction = rows.text(1).compare(QLatin1StringView("FUNCTION"),
                                                         Qt::CaseInsensitive)
                                    == 0;
            routine = routines.insert(name,
                                      Routine{isFunction ? Routine::Kind::Function
                                                         : Routine::Kind::Procedure,
                                              {}});
        }
        const QString body = rows.text(2).trimmed();
        if (!body.isEmpty())
            routine->bodies.append(body);
    }
    m_routines = std::move(routines);
}

} // namespace korva::db
