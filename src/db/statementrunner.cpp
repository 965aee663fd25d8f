/*
 * Runs SQL on a connection along one of two paths. When the connection is an open QSQLITE one
 * whose driver exposes a sqlite3 handle, statements are prepared, bound and stepped through the
 * SQLite C API directly; otherwise they go through a forward-only QSqlQuery. Both paths refuse a
 * text that holds more than one statement, ask the ParamLookup for each named parameter, and run
 * each statement to its end before returning. select packs every row into a RowStore through one
 * reused Encoder and fills the FieldDefs, guessing the type of an undeclared SQLite column from
 * the values it sees. PreparedStatement keeps one statement prepared, and on SQLite resets it
 * after every run.
 */
#include "db/statementrunner.h"

#include "db/dberror.h"
#include "db/paramlist.h"
#include "db/valuekind.h"
#include "db/dialect/atomicblock.h"
#include "db/dialect/postgreserror.h"
#include "db/dialect/sqliteerror.h"
#include "db/dialect/sqltokenizer.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <memory>
#include <optional>

namespace korva::db {

namespace {

// PostgreSQL folds a name written without quotes to lower case, Oracle to
// upper case: the module reads it as Oracle reports it. A name with capitals
// was quoted and stays as written.
QString oracleCase(const QString &name, const QSqlDatabase &db)
{
    // The name comes back unchanged unless postgresHandle finds one and the name is already all
    // lower case: "order_id" becomes "ORDER_ID", while "OrderId" stays as it is.
    if (!postgresHandle(db) || name != name.toLower())
        return name;
    return name.toUpper();
}

// The deleter of the Statement unique_ptr, so a prepared statement is finalized on every way out,
// including a throw from binding or stepping.
struct StatementFinalizer
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// The header keeps the handle as void * because it does not include sqlite3.h; this turns it back
// into the connection type.
sqlite3 *handleOf(void *h)
{
    return static_cast<sqlite3 *>(h);
}

// PostgreSQL's code for a lock wait that ran out (lock_timeout).
const QLatin1StringView lockNotAvailable("55P03");

// Prefers the server's own text over Qt's composed message. A native code equal to 55P03 becomes
// lockWaitError rather than a plain DbError.
DbError qtError(const QSqlError &error)
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    if (error.nativeErrorCode() == lockNotAvailable)
        return lockWaitError(text);
    return DbError(text);
}

DbError severalStatements()
{
    return DbError(QStringLiteral("Several statements in one text: only an anonymous block "
                                  "(BEGIN ... END;) may hold more than one"));
}

// SQLite prepares one statement at a time; a server's driver would run
// statements stacked in one text one after the other, and bind nothing to
// a "?". Such texts are refused there as on SQLite, before they are sent.
void refuseWhatSqliteRefuses(const QString &sql)
{
    // ended turns true at the first significant ";". Any significant token after it starts a
    // second statement, so "SELECT 1; SELECT 2" throws at the second SELECT, while "SELECT 1;"
    // followed only by blanks passes.
    bool ended = false;
    for (const SqlToken &token : SqlTokenizer::tokenize(sql)) {
        if (!token.isSignificant())
            continue;
        if (token.isSymbol(QLatin1StringView(";"))) {
            ended = true;
        } else if (ended) {
            throw severalStatements();
        } else if (token.kind == SqlToken::Kind::Parameter && token.text.startsWith(u'?')) {
            throw DbError(QStringLiteral("Statement has an unnamed parameter"));
        }
    }
}

void bindValue(sqlite3 *db, sqlite3_stmt *statement, int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    // A null QVariant binds SQL NULL whatever its type, before the kind switch is reached.
    if (value.isNull()) {
        rc = sqlite3_bind_null(statement, index);
    } else {
        // With SQLITE_TRANSIENT, SQLite copies the bytes at once. That is needed because utf8 is a
        // local that is gone when the lambda returns, before the statement steps.
        const auto bindText = [&](const QString &text) {
            const QByteArray utf8 = text.toUtf8();
            return sqlite3_bind_text(statement,
                                     index,
                                     utf8.constData(),
                                     int(utf8.size()),
                                     SQLITE_TRANSIENT);
        };
        switch (valueKindOf(value.metaType().id())) {
        case ValueKind::Integer:
            rc = sqlite3_bind_int64(statement, index, value.toLongLong());
            break;
        case ValueKind::Float:
            rc = sqlite3_bind_double(statement, index, value.toDouble());
            break;
        case ValueKind::Bytes: {
            // The blob is copied by SQLite for the same reason: the bytes are a local that is
            // freed at the end of this case.
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob(statement,
                                   index,
                                   bytes.constData(),
                                   int(bytes.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        // Dates and date-times are bound as text in a fixed form without fractional seconds or
        // time zone, so a value with milliseconds loses them.
        case ValueKind::DateTime:
            rc = bindText(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            break;
        case ValueKind::Date:
            rc = bindText(value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
            break;
        case ValueKind::Other:
            rc = bindText(value.toString());
            break;
        }
    }
    // Any bind failure raises the connection's SQLite error; the caller's Statement then finalizes
    // the statement.
    if (rc != SQLITE_OK)
        throw sqliteError(db);
}

void bindAll(sqlite3 *db, sqlite3_stmt *statement, const StatementRunner::ParamLookup &params)
{
    const int count = sqlite3_bind_parameter_count(statement);
    // SQLite numbers parameters from 1. The name it reports keeps its leading character, so name +
    // 1 drops it: ":CUST_ID" is asked for as "CUST_ID". If the lookup throws, the binding stops
    // there.
    for (int i = 1; i <= count; ++i) {
        const char *name = sqlite3_bind_parameter_name(statement, i);
        if (!name)
            throw DbError(QStringLiteral("Statement has an unnamed parameter"));
        bindValue(db, statement, i, params(QString::fromUtf8(name + 1)));
    }
}

// Maps a storage class to a field type; text and anything else map to String. NULL never gets
// here, because selectSqlite skips the guessing for it.
FieldType typeOfStorage(int storage)
{
    switch (storage) {
    case SQLITE_INTEGER:
        return FieldType::Integer;
    case SQLITE_FLOAT:
        return FieldType::Float;
    case SQLITE_BLOB:
        return FieldType::Blob;
    default:
        return FieldType::String;
    }
}

FieldType typeOfMeta(int metaType)
{
    // A type that valueKindOf reports as Other maps to String, except QTime, which maps to
    // DateTime.
    switch (valueKindOf(metaType)) {
    case ValueKind::Integer:
        return FieldType::Integer;
    case ValueKind::Float:
        return FieldType::Float;
    case ValueKind::Date:
    case ValueKind::DateTime:
        return FieldType::DateTime;
    case ValueKind::Bytes:
        return FieldType::Blob;
    case ValueKind::Other:
        break;
    }
    return metaType == QMetaType::QTime ? FieldType::DateTime : FieldType::String;
}

} // namespace

// The handle is looked up once, here. A connection that is opened or closed later keeps the path
// chosen now.
StatementRunner::StatementRunner(const QSqlDatabase &db)
    : m_db(db)
    , m_sqlite(sqliteHandle(db))
{}

void *StatementRunner::sqliteHandle(const QSqlDatabase &db)
{
    // Only an open QSQLITE connection whose driver handle carries the type name "sqlite3*" yields
    // a pointer. The variant holds the pointer itself, so its data is read as a pointer to one.
    // Any other case gives nullptr, which sends every call down the Qt path.
    if (db.driverName() != QLatin1String("QSQLITE") || !db.driver() || !db.isOpen())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

void StatementRunner::select(const QString &sql,
                             const ParamLookup &params,
                             std::vector<FieldDef> &defs,
                             RowStore &rows)
{
    if (m_sqlite)
        selectSqlite(sql, params, defs, rows);
    else
        selectQt(sql, params, defs, rows);
}

int StatementRunner::exec(const QStringList &statements, const ParamLookup &params)
{
    // Through Qt, only a connection that postgresHandle recognises gets a block, and only around
    // two or more statements. commit() runs after every statement has run; a throw from any
    // statement skips it.
    if (!m_sqlite) {
        // A block is one unit on the server too.
        std::optional<AtomicBlock> block;
        if (statements.size() > 1 && postgresHandle(m_db))
            block.emplace(m_db);
        // The counts add up over the statements: two statements that touch one row each return 2.
        int changes = 0;
        for (const QString &statement : statements)
            changes += execQt(statement, params);
        if (block)
            block->commit();
        return changes;
    }
    std::optional<AtomicBlock> block;
    // On SQLite, any list of two or more statements runs inside one AtomicBlock on the raw handle.
    if (statements.size() > 1)
        block.emplace(handleOf(m_sqlite));
    int changes = 0;
    for (const QString &statement : statements)
        changes += execSqlite(statement, params);
    if (block)
        block->commit();
    return changes;
}

sqlite3_stmt *StatementRunner::prepareSqlite(const QByteArray &utf8)
{
    sqlite3 *db = handleOf(m_sqlite);
    const char *next = utf8.constData();
    const char *end = next + utf8.size();
    // The next statement from `next` on, past empty ones (a lone ";").
    const auto prepareNext = [&]() -> Statement {
        sqlite3_stmt *raw = nullptr;
        // sqlite3_prepare_v2 moves next past what it compiled and leaves raw null for a stretch
        // that is only blanks, comments or a lone ";". The loop therefore skips forward: for "  ;
        // SELECT 1", the first call yields null and the second compiles SELECT 1.
        while (!raw && next < end) {
            if (sqlite3_prepare_v2(db, next, int(end - next), &raw, &next) != SQLITE_OK)
                throw sqliteError(db);
        }
        return Statement(raw);
    };
    Statement statement = prepareNext();
    // What follows the statement may only be blanks and comments.
    bool stacked = false;
    try {
        // A second statement is looked for only after a first was found. If one compiles, or the
        // rest fails to compile, the text counts as stacked; the temporary Statement finalizes
        // whatever the second call compiled.
        stacked = statement && prepareNext() != nullptr;
    } catch (const DbError &) {
        stacked = true; // something that is not even a statement
    }
    if (stacked)
        throw severalStatements();
    // Ownership passes to the caller, who wraps the result in a Statement; it is null when the
    // text held no statement.
    return statement.release();
}

void StatementRunner::selectSqlite(const QString &sql,
                                   const ParamLookup &params,
                                   std::vector<FieldDef> &defs,
                                   RowStore &rows)
{
    sqlite3 *db = handleOf(m_sqlite);
    const Statement statement(prepareSqlite(sql.toUtf8()));
    sqlite3_stmt *raw = statement.get();
    if (!raw)
        throw DbError(QStringLiteral("The statement is empty"));
    bindAll(db, raw, params);

    const int columns = sqlite3_column_count(raw);
    // defs are replaced with one default entry per result column. A column with no declared type,
    // or one that fieldTypeFromDeclaration cannot read, is marked for guessing.
    defs.assign(std::size_t(columns), FieldDef());
    // Columns without a declared type (expressions) take the type of their
    // first non-null value; a float seen later widens an integer column.
    std::vector<char> guessing(std::size_t(columns), 0);
    // Marks the columns that have already seen a non-null value, so the first such value sets the
    // type and later ones can only widen it.
    std::vector<char> guessed(std::size_t(columns), 0);
    for (int c = 0; c < columns; ++c) {
        FieldDef &def = defs[std::size_t(c)];
        def.name = QString::fromUtf8(sqlite3_column_name(raw, c));
        const char *declared = sqlite3_column_decltype(raw, c);
        if (!declared
            || !fieldTypeFromDeclaration(QString::fromUtf8(declared), &def.type, &def.size))
            guessing[std::size_t(c)] = 1;
    }

    RowStore::Encoder encoder(rows);
    int rc;
    // Each SQLITE_ROW packs one row; any other result ends the loop and is checked below.
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        encoder.start(columns);
        for (int c = 0; c < columns; ++c) {
            // One call into the statement per value; the value's own accessors
            // take no lock.
            sqlite3_value *value = sqlite3_column_value(raw, c);
            const int storage = sqlite3_value_type(value);
            switch (storage) {
            case SQLITE_INTEGER:
                encoder.addInteger(sqlite3_value_int64(value));
                break;
            case SQLITE_FLOAT:
                encoder.addDouble(sqlite3_value_double(value));
                break;
            case SQLITE_TEXT:
                encoder.addText(reinterpret_cast<const char *>(sqlite3_value_text(value)),
                                sqlite3_value_bytes(value));
                break;
            case SQLITE_BLOB:
                encoder.addBlob(sqlite3_value_blob(value), sqlite3_value_bytes(value));
                break;
            default:
                encoder.addNull();
                // A NULL is packed, but continue skips the guessing, so a column whose values are
                // all NULL keeps the default FieldDef type.
                continue;
            }
            // For example, the values 3, 4.5 and "x" in an undeclared column give Integer, then
            // Float; the text is ignored, because Integer to Float is the only widening.
            if (guessing[std::size_t(c)]) {
                FieldType &type = defs[std::size_t(c)].type;
                const FieldType seen = typeOfStorage(storage);
                if (!guessed[std::size_t(c)])
                    type = seen;
                else if (type == FieldType::Integer && seen == FieldType::Float)
                    type = FieldType::Float;
                guessed[std::size_t(c)] = 1;
            }
        }
        // appendRead takes the packed row; the next start() reuses the same encoder for the
        // following row.
        rows.appendRead(encoder);
    }
    // SQLITE_DONE is the only normal end. An error partway through throws, and the rows appended
    // before it stay in the store.
    if (rc != SQLITE_DONE)
        throw sqliteError(db);
}

int StatementRunner::execSqlite(const QString &sql, const ParamLookup &params)
{
    sqlite3 *db = handleOf(m_sqlite);
    const Statement statement(prepareSqlite(sql.toUtf8()));
    sqlite3_stmt *raw = statement.get();
    // An empty text is not an error here, unlike in selectSqlite.
    if (!raw)
        return 0; // only blanks or comments
    bindAll(db, raw, params);
    int rc;
    // Rows the statement returns are stepped past and dropped, so the statement runs to completion
    // before its count is read.
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        throw sqliteError(db);
    // A read-only statement reports 0, because sqlite3_changes still holds the count of the
    // connection's last write and would report it again.
    return sqlite3_stmt_readonly(raw) ? 0 : sqlite3_changes(db);
}

void StatementRunner::selectQt(const QString &sql,
                               const ParamLookup &params,
                               std::vector<FieldDef> &defs,
                               RowStore &rows)
{
    // The refusal, preparation, binding and execution all happen in runQt; the query is active and
    // forward-only when it returns.
    QSqlQuery query = runQt(sql, params);
    const QSqlRecord record = query.record();
    const int columns = record.count();
    defs.assign(std::size_t(columns), FieldDef());
    for (int c = 0; c < columns; ++c) {
        const QSqlField field = record.field(c);
        FieldDef &def = defs[std::size_t(c)];
        def.name = oracleCase(field.name(), m_db);
        def.type = typeOfMeta(field.metaType().id());
        // The size is kept only for String columns whose driver reports a positive length; every
        // other column gets 0.
        def.size = def.type == FieldType::String && field.length() > 0 ? field.length() : 0;
    }
    RowStore::Encoder encoder(rows);
    while (query.next()) {
        encoder.start(columns);
        for (int c = 0; c < columns; ++c)
            encoder.add(query.value(c));
        rows.appendRead(encoder);
    }
    // An error while fetching ends next() just as the last row does; lastError tells the two
    // apart.
    if (query.lastError().isValid())
        throw qtError(query.lastError());
}

int StatementRunner::execQt(const QString &sql, const ParamLookup &params)
{
    return runQt(sql, params).numRowsAffected();
}

QSqlQuery StatementRunner::runQt(const QString &sql, const ParamLookup &params)
{
    // The check runs before prepare, so a stacked text is refused on any server before the driver
    // sees it.
    refuseWhatSqliteRefuses(sql);
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw qtError(query.lastError());
    // Binds each name that ParamList finds in the text, as ":name". A name the lookup cannot
    // supply throws here, before exec.
    for (const QString &name : ParamList::namesIn(sql))
        query.bindValue(QLatin1Char(':') + name, params(name));
    if (!query.exec())
        throw qtError(query.lastError());
    return query;
}

PreparedStatement::PreparedStatement(const QSqlDatabase &db, const QString &sql)
    : m_names(ParamList::namesIn(sql))
    , m_sqlite(StatementRunner::sqliteHandle(db))
{
    // On SQLite the statement compiles once, here. If what follows it trims to anything at all,
    // the statement is finalized before the throw.
    if (m_sqlite) {
        const QByteArray utf8 = sql.toUtf8();
        const char *rest = nullptr;
        if (sqlite3_prepare_v2(handleOf(m_sqlite),
                               utf8.constData(),
                               int(utf8.size()),
                               &m_statement,
                               &rest)
            != SQLITE_OK)
            throw sqliteError(handleOf(m_sqlite));
        if (!m_statement || QByteArray(rest).trimmed().size() > 0) {
            sqlite3_finalize(m_statement);
            throw DbError(QStringLiteral("A prepared statement holds exactly one statement"));
        }
        // SQLite numbers a name again where it repeats; the values follow its order.
        m_names.clear();
        for (int i = 1; i <= sqlite3_bind_parameter_count(m_statement); ++i) {
            const char *name = sqlite3_bind_parameter_name(m_statement, i);
            if (!name) {
                sqlite3_finalize(m_statement);
                throw DbError(QStringLiteral("Statement has an unnamed parameter"));
            }
            m_names << QString::fromUtf8(name + 1);
        }
        // Returning here leaves m_query empty, which exec uses to choose the SQLite path.
        return;
    }
    refuseWhatSqliteRefuses(sql);
    // Through Qt, the text is checked and then prepared once, in a query kept for every run.
    m_query.emplace(db);
    if (!m_query->prepare(sql))
        throw qtError(m_query->lastError());
}

PreparedStatement::~PreparedStatement()
{
    // sqlite3_finalize accepts null, so this also holds on the Qt path, where m_statement stays
    // null.
    sqlite3_finalize(m_statement);
}

int PreparedStatement::exec(const std::vector<QVariant> &values)
{
    const auto valueAt = [&](qsizetype i) {
        // A value list shorter than the names binds NULL for the names without a value; extra
        // values are ignored.
        return std::size_t(i) < values.size() ? values[std::size_t(i)] : QVariant();
    };
    if (!m_sqlite) {
        for (qsizetype i = 0; i < m_names.size(); ++i)
            m_query->bindValue(QLatin1Char(':') + m_names.at(i), valueAt(i));
        if (!m_query->exec())
            throw qtError(m_query->lastError());
        return m_query->numRowsAffected();
    }
    sqlite3 *db = handleOf(m_sqlite);
    // Ready for the next run however this one ends.
    struct Reset
    {
        sqlite3_stmt *statement;
        ~Reset()
        {
            // Running in a destructor, the reset covers both the normal return and a throw from
            // binding or stepping. Clearing the bindings leaves no value from this run in place
            // for the next one.
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
        }
    } reset{m_statement};
    for (qsizetype i = 0; i < m_names.size(); ++i)
        bindValue(db, m_statement, int(i) + 1, valueAt(i));
    int rc;
    while ((rc = sqlite3_step(m_statement)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        throw sqliteError(db);
    // The statement has just completed, so sqlite3_changes reports its own count.
    return sqlite3_changes(db);
}

} // namespace korva::db
