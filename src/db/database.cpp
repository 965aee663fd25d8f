/*
 * Keeps a process-wide registry of Database objects so queries can find one by alias. It also
 * manages the QSqlDatabase: either an adopted host connection or one it opens itself from its
 * parameter lines under a Qt connection name of its own. The dialect is installed on each
 * connection it takes, and release undoes the setup in the way that matches how the connection was
 * obtained. On SQLite, transactions use explicit statements on the raw handle and read their state
 * from the engine; other drivers use QSqlDatabase calls and a flag. Datasets register with the
 * database, so Close shuts them before the connection goes.
 */
#include "db/database.h"

#include "db/dataset.h"
#include "db/dberror.h"
#include "db/dialect/sqldialect.h"
#include "db/dialect/sqliteerror.h"
#include "db/statementrunner.h"

#include <QSqlError>

#include <sqlite3.h>

namespace korva::db {

namespace {

QList<QPointer<Database>> &registry()
{
    // A function-local static is built on first use, whatever the construction order of other
    // statics.
    static QList<QPointer<Database>> databases;
    return databases;
}

DbError errorOf(const QSqlError &error, const QString &what)
{
    // Prefers the driver's own message, then Qt's combined text, and falls back to `what` when
    // both are empty.
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return DbError(text.isEmpty() ? what : text);
}

} // namespace

Database::Database(QObject *parent)
    : QObject(parent)
{
    registry().append(this);
}

Database::~Database()
{
    Close();
    registry().removeAll(this);
}

void Database::setAliasName(const QString &alias)
{
    m_alias = alias;
}

Database *Database::findByAlias(const QString &alias)
{
    // The first match in registration order wins when two aliases differ only in case.
    for (const QPointer<Database> &db : registry())
        if (db && db->m_alias.compare(alias, Qt::CaseInsensitive) == 0)
            return db;
    return nullptr;
}

Database &Database::byAlias(const QString &alias)
{
    if (Database *db = findByAlias(alias))
        return *db;
    throw DbError(QStringLiteral("Unknown database alias '%1'").arg(alias));
}

QString Database::paramValue(const QString &key) const
{
    for (const QString &line : m_params) {
        // eq > 0 skips lines without '=' and lines starting with it. The key is trimmed, but the
        // value is everything after the first '=', untrimmed: "PORT = 5432" gives " 5432".
        const int eq = int(line.indexOf(u'='));
        if (eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

void Database::adopt(QSqlDatabase *hostConnection)
{
    if (!hostConnection || !hostConnection->isValid() || !hostConnection->isOpen())
        throw DbError(QStringLiteral("The host's database connection is not open"));
    // Closes the datasets and any previous connection before the host's connection replaces it.
    Close();
    m_db = *hostConnection;
    m_adopted = true;
    try {
        SqlDialect::install(m_db);
    } catch (...) {
        // A failed dialect install drops the host connection without closing it, leaving this
        // Database disconnected.
        m_db = QSqlDatabase();
        m_adopted = false;
        throw;
    }
}

void Database::Open()
{
    if (Connected())
        return;
    QString driver = paramValue(QStringLiteral("DRIVER")).trimmed();
    if (driver.isEmpty())
        driver = QStringLiteral("QSQLITE");
    if (!QSqlDatabase::isDriverAvailable(driver))
        throw DbError(QStringLiteral("Database driver %1 is not available").arg(driver));
    QString databaseName = paramValue(QStringLiteral("DATABASE NAME"));
    // DATABASE NAME wins; SERVER NAME is only the fallback.
    if (databaseName.isEmpty())
        databaseName = paramValue(QStringLiteral("SERVER NAME"));
    // Without a name SQLite would open an empty private database and every
    // statement would fail far from the cause.
    if (databaseName.trimmed().isEmpty())
        throw DbError(QStringLiteral("No database to connect to: the parameters of %1 name none")
                              .arg(m_alias));
    static int counter = 0;
    // Qt needs a unique name per connection. The counter keeps reopenings and same-alias databases
    // apart, so the second open of alias Data_Base is korva_db_Data_Base_2.
    const QString name = QStringLiteral("korva_db_%1_%2").arg(m_alias).arg(++counter);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, name);
        db.setDatabaseName(databaseName);
        db.setUserName(paramValue(QStringLiteral("USER NAME")));
        db.setPassword(paramValue(QStringLiteral("PASSWORD")));
        db.setHostName(paramValue(QStringLiteral("HOST NAME")));
        const QString port = paramValue(QStringLiteral("PORT"));
        if (!port.isEmpty())
            db.setPort(port.toInt());
        db.setConnectOptions(paramValue(QStringLiteral("CONNECT OPTIONS")));
        if (!db.open()) {
            const DbError error = errorOf(db.lastError(), QStringLiteral("Cannot connect"));
            // The local copy is cleared before removeDatabase, which Qt requires of a connection
            // that is no longer used.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw error;
        }
        m_db = db;
    }
    m_ownConnectionName = name;
    m_adopted = false;
    try {
        SqlDialect::install(m_db);
        if (AfterConnect)
            AfterConnect(*this);
    } catch (...) {
        // A failure in the dialect or in AfterConnect releases the new connection, so a failed
        // Open leaves nothing half set up.
        Close();
        throw;
    }
}

void Database::Close()
{
    // Datasets close first so their statements are finished before the connection is released.
    CloseDataSets();
    release();
}

void Database::release()
{
    if (!m_db.isValid())
        return;
    if (m_adopted) {
        // Our statements are all finished by now, so SQLite lets the functions go.
        SqlDialect::uninstall(m_db);
        m_db = QSqlDatabase();
    } else {
        // For an own connection: close it, drop this copy, then remove the name, in that order.
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_ownConnectionName);
        m_ownConnectionName.clear();
    }
    m_adopted = false;
    m_inTransaction = false;
}

void Database::checkConnected() const
{
    if (!Connected())
        throw DbError(QStringLiteral("Database %1 is not connected").arg(m_alias));
}

QSqlDatabase Database::connection()
{
    if (!Connected())
        Open();
    return m_db;
}

void Database::StartTransaction()
{
    QSqlDatabase db = connection();
    // On SQLite this reads the engine's state, so a transaction begun by other code also blocks a
    // second begin.
    if (InTransaction())
        throw DbError(QStringLiteral("A transaction is already active on %1").arg(m_alias));
    // A save reads before it writes: begun IMMEDIATE, it waits for another
    // writer at the start, where SQLite honours the busy timeout, instead of
    // failing at once at its first write.
    if (void *handle = StatementRunner::sqliteHandle(db))
        execSqlite(static_cast<sqlite3 *>(handle), "BEGIN IMMEDIATE");
    else if (!db.transaction())
        throw errorOf(db.lastError(), QStringLiteral("Cannot start a transaction"));
    m_inTransaction = true;
}

void Database::Commit()
{
    checkConnected();
    if (void *handle = StatementRunner::sqliteHandle(m_db))
        execSqlite(static_cast<sqlite3 *>(handle), "COMMIT");
    else if (!m_db.commit())
        throw errorOf(m_db.lastError(), QStringLiteral("Cannot commit"));
    m_inTransaction = false;
}

void Database::Rollback()
{
    checkConnected();
    if (!InTransaction()) { // SQLite may already have rolled back on its own
        m_inTransaction = false;
        return;
    }
    if (void *handle = StatementRunner::sqliteHandle(m_db))
        execSqlite(static_cast<sqlite3 *>(handle), "ROLLBACK");
    else if (!m_db.rollback())
        throw errorOf(m_db.lastError(), QStringLiteral("Cannot roll back"));
    m_inTransaction = false;
}

bool Database::InTransaction() const
{
    if (!Connected())
        return false;
    if (void *handle = StatementRunner::sqliteHandle(m_db))
        return sqlite3_get_autocommit(static_cast<sqlite3 *>(handle)) == 0;
    return m_inTransaction;
}

void Database::attachDataSet(DataSet *dataSet)
{
    if (!m_dataSets.contains(dataSet))
        m_dataSets.append(dataSet);
}

void Database::detachDataSet(DataSet *dataSet)
{
    m_dataSets.removeAll(dataSet);
}

QList<DataSet *> Database::DataSets() const
{
    QList<DataSet *> list;
    for (const QPointer<DataSet> &ds : m_dataSets)
        if (ds)
            list.append(ds);
    return list;
}

void Database::CloseDataSets()
{
    for (DataSet *ds : DataSets())
        ds->Close();
}

} // namespace korva::db
