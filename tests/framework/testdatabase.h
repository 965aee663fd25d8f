#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace korva::db {
class Database;
}
namespace korva::host {
class HostDatabase;
}

namespace korva::framework::test {

// A fresh host database file for one test, reachable by the module's alias
// "Data_Base", with the tiny table KORVA_FIS.EXEMPLO that the example
// screens list and edit (NOME is unique).
class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();

    // 1 withholds the right.
    void setRights(int noInsert, int noUpdate, int noDelete);
    void exec(const QString &sql);
    int count(const QString &where = {});

    korva::db::Database &database() { return *m_database; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<korva::host::HostDatabase> m_host;
    std::unique_ptr<korva::db::Database> m_database;
};

} // namespace korva::framework::test
