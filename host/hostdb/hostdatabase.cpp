/*
 * Opens, creates or connects a host database, either as an embedded SQLite file or on a PostgreSQL
 * server through Qt's SQL drivers. It also keeps that database's schema current. create, open,
 * openOrCreate and connect construct the object and install the SQL dialect. They then either seed
 * an empty database or apply the schema steps it lacks, each step being recorded in
 * HOST_SCHEMA_STEP. On the server, scripts come from a server-specific resource when one exists,
 * and are otherwise translated from the embedded one. execute runs SQL text that the dialect
 * splits into statements; the session writers use it to store values for the plug-in.
 */
#include "hostdb/hostdatabase.h"

#include "db/csvtext.h"
#include "db/dberror.h"
#include "db/dialect/atomicblock.h"
#include "db/dialect/sqldialect.h"
#include "hostdb/companylogo.h"
#include "hostdb/hosterror.h"
#include "hostdb/rulehistorytriggers.h"
#include "hostdb/ruleversionseed.h"
#include "hostdb/schemasteps.h"
#include "hostdb/serverscript.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QUrlQuery>

#include <sqlite3.h>

#include <optional>

namespace korva::host {

namespace {

// Root of the Qt resources, with schema, data and server subfolders beneath it.
const QString resourceRoot = QStringLiteral(":/korva-host");

// Tax tables of the suite, loaded from the CSV files of the same name.
const std::pair<const char *, const char *> csvTables[] = {
        {"situacao_tributaria.csv", "KORVA_FIS__SITUACAO_TRIBUTARIA"},
        {"situacao_tributaria_pis_cofins.csv", "KORVA_FIS__SITUACAO_TRIBUTARIA_PIS_COFINS"},
        {"situacao_tributaria_ipi.csv", "KORVA_FIS__SITUACAO_TRIBUTARIA_IPI"},
        {"natureza_operacao.csv", "KORVA_MAT__NATUREZA_OPERACAO"},
        {"instrucao_cobranca.csv", "KORVA_FIN__INSTRUCAO_COBRANCA"},
};

// Which schema steps a file has had; files made before the first step
// have no such table yet.
const QString kStepTable = QStringLiteral("CREATE TABLE IF NOT EXISTS %1 ("
                                          " VERSION    NUMBER(5)    NOT NULL PRIMARY KEY,"
                                          " NAME       VARCHAR2(60) NOT NULL,"
                                          " APPLIED_AT DATE         NOT NULL)");

// Reads the whole file as UTF-8. A file that cannot be opened throws a HostError naming it.
QString readResource(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw HostError(QStringLiteral("the host database's file %1 is missing").arg(name));
    return QString::fromUtf8(file.readAll());
}

// Qt's SQLite driver exposes its connection as a QVariant of type name "sqlite3*". Any other
// driver, QPSQL included, yields null here.
sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    return qstrcmp(handle.typeName(), "sqlite3*") == 0
                   ? *static_cast<sqlite3 *const *>(handle.constData())
                   : nullptr;
}

// Runs `work` as one transaction on the database: a failure undoes all of
// it (on the server the schema's statements too).
template<typename Work>
void inTransaction(const QSqlDatabase &db, Work &&work)
{
    // Only DbError is turned into HostError. Other exceptions, HostError included, leave
    // unchanged, with the block never committed.
    try {
        korva::db::AtomicBlock transaction(db);
        work();
        transaction.commit();
    } catch (const korva::db::DbError &error) {
        throw HostError(error.message());
    }
}

// How long the host, and the plug-in on the host's connection, wait for
// another connection's lock before a statement fails.
const QString busyTimeout = QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000");

// libpq takes a URI only as the whole connection string, and Qt's driver
// adds its own keywords: a URI becomes keyword=value pairs.
QString serverConnectOptions(const QString &connection)
{
    const QUrl url(connection.trimmed());
    const QString scheme = url.scheme();
    // A non-URI keyword string passes through as it is given.
    if (scheme != QLatin1StringView("postgresql") && scheme != QLatin1StringView("postgres"))
        return connection;
    if (!url.isValid())
        throw HostError(QStringLiteral("%1 is not a valid connection URI: %2")
                                .arg(HostDatabase::withoutPassword(connection), url.errorString()));
    QStringList options;
    const auto add = [&](const char *keyword, const QString &value) {
        if (value.isEmpty())
            return;
        QString quoted = value;
        quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                .replace(QLatin1Char('\''), QStringLiteral("\\'"));
        options.append(QStringLiteral("%1='%2'").arg(QLatin1StringView(keyword), quoted));
    };
    add("host", url.host());
    // port() is -1 when the URI has no port.
    if (url.port() > 0)
        add("port", QString::number(url.port()));
    add("user", url.userName(QUrl::FullyDecoded));
    add("password", url.password(QUrl::FullyDecoded));
    // The path starts with '/', which mid(1) removes to leave the database name.
    add("dbname", url.path(QUrl::FullyDecoded).mid(1));
    for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        add(key.toLatin1().constData(), value);
    return options.join(QLatin1Char(' '));
}

} // namespace

// For postgres URIs, Qt removes the password part. The expression then masks any password=value,
// quoted with backslash escapes or running up to whitespace or '&'. For example, "host=db
// password='a b'" is shown as "host=db password=***".
QString HostDatabase::withoutPassword(const QString &connection)
{
    const QUrl url(connection.trimmed());
    QString shown = url.scheme().startsWith(QLatin1StringView("postgres"))
                            ? url.toDisplayString(QUrl::RemovePassword)
                            : connection;
    // A password given as a keyword, also as a URI's query item.
    static const QRegularExpression
            password(QStringLiteral(R"((\bpassword\s*=\s*)('(?:[^'\\]|\\.)*'|[^\s&]+))"),
                     QRegularExpression::CaseInsensitiveOption);
    return shown.replace(password, QStringLiteral("\\1***"));
}

// m_path is the form shown in messages, with the password masked on the server. The unmasked text
// is used only to connect.
HostDatabase::HostDatabase(const QString &path, bool server)
    : m_path(server ? withoutPassword(path) : path)
    , m_server(server)
{
    // The atomic counter gives every object its own Qt connection name, so several databases can
    // be open at once without sharing one.
    static QAtomicInt counter;
    m_connectionName = QStringLiteral("korva-host-%1").arg(counter.fetchAndAddRelaxed(1));
    m_db = QSqlDatabase::addDatabase(server ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"),
                                     m_connectionName);
    // An invalid handle means the driver could not be loaded.
    if (!m_db.isValid())
        throw HostError(QStringLiteral("Qt's PostgreSQL driver QPSQL is missing "
                                       "(Debian package libqt6sql6-psql)"));
    if (server) {
        m_db.setConnectOptions(serverConnectOptions(path));
    } else {
        m_db.setDatabaseName(path);
        // The busy timeout is a SQLite driver option; the server gets lock_timeout below instead.
        m_db.setConnectOptions(busyTimeout);
    }
    if (!m_db.open())
        throw HostError(QStringLiteral("cannot open the database %1: %2")
                                .arg(m_path, m_db.lastError().text()));
    if (server) {
        // A row another session holds locked is waited for as long as the
        // embedded file waits for its lock; the server's notices (a table
        // that already exists) are nothing for the user.
        QSqlQuery settings(m_db);
        // Run with exec and not prepared, so both SET statements of the text are executed.
        if (!settings.exec(
                    QStringLiteral("SET lock_timeout = '5s'; SET client_min_messages = warning")))
            throw HostError(QStringLiteral("cannot set up the session on %1: %2")
                                    .arg(m_path, settings.lastError().text()));
    }
}

void HostDatabase::installDialect()
{
    try {
        korva::db::SqlDialect::install(m_db);
    } catch (const korva::db::DbError &) {
        // The thrown message comes from the last error of the driver, or of SQLite.
        throw unreadable();
    }
}

HostError HostDatabase::unreadable() const
{
    if (m_server)
        return HostError(QStringLiteral("cannot read the database %1: %2")
                                 .arg(m_path, m_db.lastError().text()));
    sqlite3 *handle = sqliteHandle(m_db);
    // Masking with 0xFF turns an extended result code into its primary code. For example,
    // SQLITE_BUSY_SNAPSHOT (517) becomes SQLITE_BUSY (5), which is reported as a lock.
    const int code = sqlite3_errcode(handle) & 0xFF;
    const QString reason = QString::fromUtf8(sqlite3_errmsg(handle));
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        return HostError(QStringLiteral("the database %1 is locked by another program (%2); "
                                        "try again once it is free")
                                 .arg(m_path, reason));
    return HostError(QStringLiteral("cannot read the database %1: %2").arg(m_path, reason));
}

HostDatabase::~HostDatabase()
{
    // The dialect is uninstalled while the connection is still open. m_db is emptied before
    // removeDatabase, because Qt keeps the connection while any QSqlDatabase copy of it is alive.
    korva::db::SqlDialect::uninstall(m_db);
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

std::unique_ptr<HostDatabase> HostDatabase::create(const QString &path)
{
    // An existing path is refused, so the cleanup after a failed seed can only ever delete a file
    // this call made.
    if (QFileInfo::exists(path))
        throw HostError(QStringLiteral("the file %1 already exists").arg(path));
    std::unique_ptr<HostDatabase> database(new HostDatabase(path, false));
    try {
        database->installDialect();
        database->seed();
    } catch (...) {
        // The object is destroyed first so its connection closes before the file is removed.
        database.reset();
        QFile::remove(path);
        throw;
    }
    return database;
}

std::unique_ptr<HostDatabase> HostDatabase::open(const QString &path)
{
    // Checked first: SQLite opening a missing path would create an empty file in its place.
    if (!QFileInfo(path).isFile())
        throw HostError(QStringLiteral("the database %1 does not exist").arg(path));
    std::unique_ptr<HostDatabase> database(new HostDatabase(path, false));
    database->installDialect();
    // Files lacking the host tables are rejected before upgrade can write anything to them.
    if (!database->holdsHostTables())
        throw HostError(QStringLiteral("%1 is not a KORVA host database").arg(path));
    database->m_appliedSteps = database->upgrade();
    // Nothing else keeps the history: a file whose triggers were dropped or
    // changed gets them back before anyone changes a rule on it.
    if (!RuleHistoryTriggers::intact(database->m_db)) {
        // The triggers are rebuilt in a transaction of their own, after the upgrade's steps have
        // been committed.
        inTransaction(database->m_db, [&] { RuleHistoryTriggers::rebuild(database->m_db); });
        database->m_restoredRuleHistory = true;
    }
    return database;
}

std::unique_ptr<HostDatabase> HostDatabase::connect(const QString &connection, bool *created)
{
    std::unique_ptr<HostDatabase> database(new HostDatabase(connection, true));
    database->installDialect();
    const bool empty = !database->holdsHostTables();
    // A database without the host tables is seeded only when it holds no tables at all. A database
    // with exactly one of the two host tables also ends up here and is rejected.
    if (empty && database->holdsOtherTables())
        throw HostError(QStringLiteral("the database %1 holds tables and is not a KORVA host "
                                       "database; give an empty database or a host database")
                                .arg(connection));
    // *created is true exactly when this call seeded the database.
    if (created)
        *created = empty;
    if (empty)
        database->seed();
    else
        database->m_appliedSteps = database->upgrade();
    return database;
}

bool HostDatabase::holdsOtherTables()
{
    // Counts the tables of every schema except the system ones, through information_schema. Only
    // connect calls this, on the server.
    QSqlQuery tables(m_db);
    if (!tables.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE "
                                    "table_schema NOT IN ('pg_catalog', 'information_schema')"))
        || !tables.next())
        throw unreadable();
    return tables.value(0).toInt() > 0;
}

bool HostDatabase::holdsHostTables()
{
    // Read with its error kept: a database that cannot be read now is not a
    // foreign one.
    QSqlQuery tables(m_db);
    const QString count = m_server
                                  ? QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                                   "WHERE UPPER(table_schema || '.' || table_name) "
                                                   "IN ('PUBLIC.DUAL', 'KORVA_FIS.CTE_REGRA')")
                                  : QStringLiteral(
                                          "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' "
                                          "AND UPPER(name) IN ('DIALECT_ROUTINE', "
                                          "'KORVA_FIS__CTE_REGRA')");
    if (!tables.exec(count) || !tables.next())
        throw unreadable();
    // Both named tables must be present. A count of 1 reads as not a host database.
    return tables.value(0).toInt() == 2;
}

std::unique_ptr<HostDatabase> HostDatabase::openOrCreate(const QString &path, bool *created)
{
    const bool exists = QFileInfo::exists(path);
    if (created)
        *created = !exists;
    return exists ? open(path) : create(path);
}

void HostDatabase::seed()
{
    // Everything runs in one transaction, so a failure leaves no partial schema behind. Every step
    // is applied here too, so a new database records all of them and a later upgrade finds none
    // missing.
    inTransaction(m_db, [this] {
        QStringList scripts = QDir(resourceRoot + QStringLiteral("/schema"))
                                      .entryList({QStringLiteral("*.sql")});
        // Scripts are sorted by file name, so they run in the order of their names.
        scripts.sort();
        for (const QString &script : scripts)
            runScript(resourceRoot + QStringLiteral("/schema/") + script);
        for (const auto &[file, table] : csvTables)
            loadCsv(resourceRoot + QStringLiteral("/data/") + QLatin1StringView(file),
                    QString::fromLatin1(table));
        for (const SchemaStep &step : schemaSteps())
            applyStep(step);
        runScript(resourceRoot + QStringLiteral("/data/seed.sql"));
        RuleVersionSeed::complete(m_db, m_server);

        QSqlQuery logo(m_db);
        // On the server the table name goes through ServerScript::tableName. Only company 1
        // receives the logo.
        logo.prepare(QStringLiteral("UPDATE %1 SET LOGOTIPO = ? WHERE CODIGO_EMPRESA = 1")
                             .arg(m_server ? ServerScript::tableName(
                                          QStringLiteral("KORVA_FIS__EMPRESA"))
                                           : QStringLiteral("KORVA_FIS__EMPRESA")));
        logo.addBindValue(CompanyLogo::png());
        if (!logo.exec())
            throw HostError(logo.lastError().text());
    });
}

QStringList HostDatabase::upgrade()
{
    QStringList applied;
    const int version = schemaVersion();
    // Only steps newer than the recorded version run, in schemaSteps' order. For example, at
    // version 3 with steps 1 to 5, steps 4 and 5 are applied. If step 5 fails, the file stays at 4
    // and the error names step 5.
    for (const SchemaStep &step : schemaSteps()) {
        if (step.version <= version)
            continue;
        // One step at a time: a failed step leaves the file as the one before left it.
        try {
            inTransaction(m_db, [&] { applyStep(step); });
        } catch (const HostError &failure) {
            throw HostError(QStringLiteral("cannot bring %1 up to schema step %2 (%3): %4")
                                    .arg(m_path)
                                    .arg(step.version)
                                    .arg(step.name, failure.message()));
        }
        applied.append(step.name);
    }
    return applied;
}

int HostDatabase::schemaVersion()
{
    // The driver lists the tables of the server's default schema unqualified.
    if (!m_db.tables().contains(stepTableName().section(QLatin1Char('.'), -1), Qt::CaseInsensitive))
        return 0;
    QSqlQuery query(m_db);
    // COALESCE gives 0 when the table exists but holds no rows.
    if (!query.exec(QStringLiteral("SELECT COALESCE(MAX(VERSION), 0) FROM %1").arg(stepTableName()))
        || !query.next())
        throw HostError(QStringLiteral("cannot read the schema steps of %1: %2")
                                .arg(m_path, query.lastError().text()));
    return query.value(0).toInt();
}

void HostDatabase::applyStep(const SchemaStep &step)
{
    // The step's CSV tables are loaded after its script, so the script can create the tables they
    // fill.
    runScript(resourceRoot + QLatin1Char('/') + step.script());
    for (const auto &[file, table] : step.csvTables)
        loadCsv(resourceRoot + QStringLiteral("/data/") + file, table);
    // A step may have added a rule column: the history records it too (the
    // server's trigger reads the row's columns as they are).
    if (!m_server)
        RuleHistoryTriggers::rebuild(m_db);
    RuleVersionSeed::complete(m_db, m_server);
    QSqlQuery record(m_db);
    // The table is created if missing before the step's row is inserted. On the server, the
    // embedded statement is translated first.
    const QString table = kStepTable.arg(stepTableName());
    if (!record.exec(m_server ? ServerScript::fromEmbedded(table) : table))
        throw HostError(record.lastError().text());
    // The timestamp expression differs between backends; both record local time.
    record.prepare(QStringLiteral("INSERT INTO %1 (VERSION, NAME, APPLIED_AT) VALUES (?, ?, %2)")
                           .arg(stepTableName(),
                                m_server ? QStringLiteral("LOCALTIMESTAMP")
                                         : QStringLiteral("DATETIME('now', 'localtime')")));
    record.addBindValue(step.version);
    record.addBindValue(step.name);
    if (!record.exec())
        throw HostError(record.lastError().text());
}

QString HostDatabase::stepTableName() const
{
    // Named with its schema: on the server a login user named like one of
    // the host's schemas finds that schema first.
    return m_server ? QStringLiteral("PUBLIC.HOST_SCHEMA_STEP")
                    : QStringLiteral("HOST_SCHEMA_STEP");
}

QString HostDatabase::scriptText(const QString &resource) const
{
    if (!m_server)
        return readResource(resource);
    const QFileInfo embedded(resource);
    const QString own = resourceRoot + QStringLiteral("/server/")
                        + (embedded.dir().dirName() == QLatin1StringView("upgrade")
                                   ? QStringLiteral("upgrade/")
                                   : QString())
                        + embedded.fileName();
    return QFile::exists(own) ? readResource(own)
                              : ServerScript::fromEmbedded(readResource(resource));
}

void HostDatabase::runScript(const QString &resource)
{
    if (m_server) {
        // Not prepared: the server runs every statement of the text.
        QSqlQuery script(m_db);
        if (!script.exec(scriptText(resource)))
            throw HostError(QStringLiteral("%1: %2").arg(QFileInfo(resource).fileName(),
                                                         script.lastError().text()));
        return;
    }
    const QByteArray sql = readResource(resource).toUtf8();
    char *message = nullptr;
    // sqlite3_exec runs each statement of the text in turn and stops at the first failure. Its
    // error message must be freed with sqlite3_free.
    if (sqlite3_exec(sqliteHandle(m_db), sql.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message);
        sqlite3_free(message);
        throw HostError(QStringLiteral("%1: %2").arg(QFileInfo(resource).fileName(), text));
    }
}

// The header row names the columns, trimmed and upper-cased, so " codigo ,descricao" becomes
// CODIGO,DESCRICAO. The statement is prepared once and reused for every row, with values bound by
// position.
void HostDatabase::loadCsv(const QString &resource, const QString &table)
{
    const QString source = QFileInfo(resource).fileName();
    QList<korva::db::CsvText::Record> rows;
    try {
        rows = korva::db::CsvText::parse(readResource(resource), u',');
    } catch (const korva::db::DbError &error) {
        throw HostError(QStringLiteral("%1: %2").arg(source, error.message()));
    }
    if (rows.isEmpty())
        throw HostError(QStringLiteral("%1 is empty").arg(source));
    QStringList columns;
    for (const QString &column : rows.first().fields)
        columns.append(column.trimmed().toUpper());
    QSqlQuery insert(m_db);
    const QString placeholders = QStringList(columns.size(), QStringLiteral("?"))
                                         .join(QLatin1Char(','));
    if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(m_server ? ServerScript::tableName(table) : table,
                                     columns.join(QLatin1Char(',')),
                                     placeholders)))
        throw HostError(QStringLiteral("%1: %2").arg(source, insert.lastError().text()));
    // Row 0 is the header, so data starts at index 1. record.line keeps the file's line for the
    // messages.
    for (qsizetype row = 1; row < rows.size(); ++row) {
        const korva::db::CsvText::Record &record = rows.at(row);
        if (record.fields.size() != columns.size())
            throw HostError(QStringLiteral("%1, line %2: %3 fields where the header has %4")
                                    .arg(source)
                                    .arg(record.line)
                                    .arg(record.fields.size())
                                    .arg(columns.size()));
        // Some official texts end in a line break or a space: not part of the value.
        for (const QString &field : record.fields) {
            const QString value = field.trimmed();
            // An empty field is bound as NULL, not as an empty string.
            insert.addBindValue(value.isEmpty() ? QVariant() : QVariant(value));
        }
        if (!insert.exec())
            throw HostError(QStringLiteral("%1, line %2: %3")
                                    .arg(source)
                                    .arg(record.line)
                                    .arg(insert.lastError().text()));
    }
}

StatementResult HostDatabase::execute(const QString &oracleSql, const QVariantMap &parameters)
{
    try {
        // The dialect splits the text into statements for this connection's backend.
        const QStringList statements = korva::db::SqlDialect::statements(oracleSql, m_db);
        // The steps of one block are one unit, as one call on the server.
        std::optional<korva::db::AtomicBlock> block;
        // A single statement gets no block of its own, so it runs inside any transaction already
        // open, such as the one in writeSessionParameters.
        if (statements.size() > 1)
            block.emplace(m_db);
        StatementResult result;
        for (const QString &statement : statements)
            executeOne(statement, parameters, &result);
        if (block)
            block->commit();
        return result;
    } catch (const korva::db::DbError &error) {
        throw HostError(error.message());
    }
}

void HostDatabase::executeOne(const QString &statement,
                              const QVariantMap &parameters,
                              StatementResult *result)
{
    QSqlQuery query(m_db);
    if (!query.prepare(statement))
        throw HostError(query.lastError().text());
    // Only the parameters named in this statement are bound. Extra entries in the map are ignored,
    // and a missing one throws.
    for (const QString &name : korva::db::SqlDialect::parameterNames(statement)) {
        if (!parameters.contains(name))
            throw HostError(QStringLiteral("the parameter :%1 has no value").arg(name));
        query.bindValue(QLatin1Char(':') + name, parameters.value(name));
    }
    if (!query.exec())
        throw HostError(query.lastError().text());
    if (!query.isSelect()) {
        result->rowsAffected += query.numRowsAffected();
        return;
    }
    *result = StatementResult();
    const QSqlRecord record = query.record();
    for (int column = 0; column < record.count(); ++column)
        result->columns.append(record.fieldName(column));
    while (query.next()) {
        QVariantList row;
        for (int column = 0; column < record.count(); ++column)
            row.append(query.value(column));
        result->rows.append(row);
    }
    // next() returns false both at the end and on an error, so the error is checked after the
    // loop.
    if (query.lastError().isValid())
        throw HostError(query.lastError().text());
}

void HostDatabase::writeSessionUser(const QString &user)
{
    // On the server each session has its own user: the connection's.
    if (m_server) {
        // With false as its last argument, set_config keeps the value for the whole session, not
        // just the current transaction.
        execute(QStringLiteral("select set_config('korva.usuario', :name, false) from dual"),
                {{QStringLiteral("name"), user}});
        return;
    }
    // On the file, row 1 of this table holds the user for whichever connection reads it.
    execute(QStringLiteral("update korva.korva_session_user set user_name = :name where id = 1"),
            {{QStringLiteral("name"), user}});
}

void HostDatabase::writeSessionParameters(const QList<std::pair<QString, QString>> &parameters)
{
    // All of them or none: the plug-in reads them as one set.
    inTransaction(m_db, [&] {
        // The old *BDE* rows are deleted first, so no parameter from an earlier set survives. For
        // example, two pairs a and b become rows *BDE*a at position 1 and *BDE*b at position 2.
        execute(QStringLiteral("delete from korva.korva_session where name like '*BDE*%'"));
        int position = 0;
        for (const auto &[name, value] : parameters) {
            execute(QStringLiteral("insert into korva.korva_session (name, c_value, n_value) "
                                   "values (:name, :value, :position)"),
                    {{QStringLiteral("name"), QStringLiteral("*BDE*") + name},
                     {QStringLiteral("value"), value},
                     {QStringLiteral("position"), ++position}});
        }
    });
}

} // namespace korva::host
