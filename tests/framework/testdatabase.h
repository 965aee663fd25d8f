#pragma once

#include "freshhostdatabase.h"

#include <QString>

#include <memory>

namespace korva::db {
class Database;
}

namespace korva::framework::test {

// A fresh host database for one test, reachable by the module's alias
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
    FreshHostDatabase m_host;
    std::unique_ptr<korva::db::Database> m_database;
};

} // namespace korva::framework::test
