#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>

namespace korva::db {

class DataSet;

// A connection the module's queries reach by alias ("Data_Base"; lookup
// ignores case). It either adopts the host's open QSqlDatabase, which it
// then never closes, or opens its own from its parameter list ("KEY=value"
// lines: DRIVER (Qt driver, default QSQLITE), SERVER NAME or DATABASE NAME,
// USER NAME, PASSWORD, HOST NAME, PORT, CONNECT OPTIONS) the first time a
// query needs it, and then runs AfterConnect. The dialect's functions are
// installed on every connection it takes, and taken back when it lets an
// adopted one go, after every dataset on it was closed.
//
// Errors raise DbError with the driver's message.
class Database : public QObject
{
public:
    explicit Database(QObject *parent = nullptr);
    ~Database() override; // closes its datasets; an adopted connection stays open

    void setAliasName(const QString &alias);
    const QString &AliasName() const { return m_alias; }
    static Database *findByAlias(const QString &alias); // nullptr when none
    static Database &byAlias(const QString &alias);     // raises DbError when none

    QStringList &Params() { return m_params; }
    void setParams(const QStringList &params) { m_params = params; }
    QString paramValue(const QString &key) const; // key ignores case; empty when absent

    // Runs after a connection of its own opened (not after adopt).
    std::function<void(Database &)> AfterConnect;

    // Takes the host's open connection; raises DbError when it is not open.
    void adopt(QSqlDatabase *hostConnection);
    void Open();  // connects on its own unless already connected
    void Close(); // closes the datasets, lets an adopted connection go
    bool Connected() const { return m_db.isValid() && m_db.isOpen(); }
    bool isAdopted() const { return m_adopted; }
    // The open connection, connecting on its own first when needed.
    QSqlDatabase connection();

    void StartTransaction(); // raises DbError when one is already active
    void Commit();
    void Rollback();
    bool InTransaction() const;

    // Datasets register while they are on this database.
    void attachDataSet(DataSet *dataSet);
    void detachDataSet(DataSet *dataSet);
    QList<DataSet *> DataSets() const;
    void CloseDataSets();

private:
    void release();
    void checkConnected() const;

    QString m_alias;
    QStringList m_params;
    QSqlDatabase m_db;
    QString m_ownConnectionName;
    bool m_adopted = false;
    bool m_inTransaction = false;
    QList<QPointer<DataSet>> m_dataSets;
};

} // namespace korva::db
