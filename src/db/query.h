#pragma once

#include "db/dataset.h"
#include "db/paramlist.h"
#include "db/updatesql.h"

#include <QPointer>
#include <QStringList>

namespace korva::db {

class Database;

// A dataset read from the database by a statement kept as a list of lines
// (the filter and sort machinery edits lines of SQL()). Parameters are
// taken from the ":NAME" markers of the text; positional ones are named
// "1", "2", ... Every statement goes through SqlDialect::translate.
//
// The query runs on the database named by setDatabaseName (an alias,
// looked up ignoring case when the query needs it) or set directly.
// Open() on an open query whose SQL text changed since it was opened
// reads again; otherwise it does nothing.
//
// Rows are changed in cached-updates mode through UpdateObject(); without
// cached updates, a query with an UpdateObject writes each posted or
// deleted row at once, and one without is read-only.
class Query : public DataSet
{
public:
    explicit Query(QObject *parent = nullptr);
    ~Query() override;

    void setDatabaseName(const QString &alias);
    const QString &DatabaseName() const { return m_alias; }
    void setDatabase(Database *database);
    // The database this query runs on; raises DbError when the alias is unknown.
    Database &database() const;

    QStringList &SQL() { return m_sql; }
    const QStringList &SQL() const { return m_sql; }

    int ParamCount();
    Param &ParamByName(const QString &name); // raises DbError when absent
    Param &ParamAt(int index);

    // Runs a statement that returns no rows.
    void ExecSQL();
    int RowsAffected() const { return m_rowsAffected; }

    void setUpdateObject(UpdateSql *updateObject);
    UpdateSql *UpdateObject() const;

protected:
    bool needsReopen() const override;
    void readRows(std::vector<FieldDef> &defs, RowStore &rows) override;
    void applyRow(UpdateKind kind,
                  const RowStore::Values &values,
                  const RowStore::Values &oldValues) override;
    Database *transactionDatabase() override;
    void checkCanModify() const override;
    void writeThrough(UpdateKind kind,
                      const RowStore::Values &values,
                      const RowStore::Values &oldValues) override;

private:
    void syncParams();
    QString text() const;

    QString m_alias;
    QPointer<Database> m_database;
    QStringList m_sql;
    QString m_paramsText; // text the parameter list was built from
    QString m_openedText; // text of the open result
    ParamList m_params;
    QPointer<UpdateSql> m_updateObject;
    int m_rowsAffected = 0;
};

} // namespace korva::db
