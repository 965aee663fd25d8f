#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <utility>

namespace korva::host {

class HostError;
struct CsvLoad;
struct SchemaStep;

// The rows a statement gave, for display.
struct StatementResult
{
    QStringList columns;
    QList<QVariantList> rows;
    int rowsAffected = 0;
};

// The host suite's database: embedded, one SQLite file holding the schemas'
// tables (as SCHEMA__NAME), the sequences, DUAL, the session table and the
// suite's routines; or a PostgreSQL database on a server holding the same in
// the server's forms (real schemas and sequences, routines in PL/pgSQL). The
// connection carries the SQL dialect, so statements in the suite's Oracle
// dialect run on it as they are.
class HostDatabase
{
public:
    // A new file with the schema and the demonstration data; refuses an
    // existing file and leaves no file behind when seeding fails.
    static std::unique_ptr<HostDatabase> create(const QString &path);
    // An existing file made by create(), brought up to the current schema
    // (the steps it lacks are applied, its data kept).
    static std::unique_ptr<HostDatabase> open(const QString &path);
    static std::unique_ptr<HostDatabase> openOrCreate(const QString &path, bool *created = nullptr);
    // A PostgreSQL database: created with the schema and the demonstration
    // data when it holds no host tables yet, else brought up to the current
    // schema. `connection` is a libpq connection string ("host=/run/pg
    // dbname=korva user=maria") or URI ("postgresql://maria@db.local/korva").
    static std::unique_ptr<HostDatabase> connect(const QString &connection, bool *created = nullptr);

    ~HostDatabase();
    HostDatabase(const HostDatabase &) = delete;
    HostDatabase &operator=(const HostDatabase &) = delete;

    // The open connection; its address is what the host hands the plug-in.
    QSqlDatabase &connection() { return m_db; }
    // The file, or the server's connection string.
    // The file's path, or the server connection without its password.
    QString path() const { return m_path; }
    // A server connection as messages may name it.
    static QString withoutPassword(const QString &connection);
    bool isServer() const { return m_server; }
    // Names of the schema steps open() applied to the file.
    const QStringList &appliedSteps() const { return m_appliedSteps; }
    // Whether open() had to make the rule history's triggers anew.
    bool restoredRuleHistory() const { return m_restoredRuleHistory; }

    // Runs one statement of the suite's dialect (a block runs all or
    // nothing); named parameters come from `parameters` by name without the
    // colon. Throws HostError with the database's message.
    StatementResult execute(const QString &oracleSql, const QVariantMap &parameters = {});

    // The session's user, which the server reports as USER and the rule
    // history records.
    void writeSessionUser(const QString &user);

    // Replaces the "*BDE*" rows of the session table by `parameters`
    // (name without the prefix, value), numbered in the given order.
    void writeSessionParameters(const QList<std::pair<QString, QString>> &parameters);

private:
    HostDatabase(const QString &path, bool server);
    void installDialect();
    bool holdsHostTables();
    bool holdsOtherTables(); // on the server
    // The server's version of an embedded script, by its resource name.
    QString scriptText(const QString &resource) const;
    QString stepTableName() const;
    // The last failure of the connection, naming a lock as a lock.
    HostError unreadable() const;
    void executeOne(const QString &statement,
                    const QVariantMap &parameters,
                    StatementResult *result);
    void runScript(const QString &resource);
    // `newDatabase`: seeding a new file rather than upgrading one in use.
    void loadCsv(const CsvLoad &load, bool newDatabase);
    void seed();
    QStringList upgrade();
    int schemaVersion();
    void applyStep(const SchemaStep &step, bool newDatabase);

    QString m_path;
    bool m_server = false;
    QStringList m_appliedSteps;
    bool m_restoredRuleHistory = false;
    QString m_connectionName;
    QSqlDatabase m_db;
};

} // namespace korva::host
