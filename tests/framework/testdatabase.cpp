/*
 * Builds a throwaway database for one test. The constructor creates the example table on the host
 * connection, seeds three rows, and only then wraps the host in the Database the widgets use. exec
 * and count run raw SQL on that same connection and throw std::runtime_error on any failure, so a
 * broken fixture stops the test.
 */
#include "testdatabase.h"

#include "moduledatabasetest.h"

#include <QSqlError>
#include <QSqlQuery>

namespace korva::framework::test {

TestDatabase::TestDatabase()
{
    exec("CREATE TABLE KORVA_FIS__EXEMPLO (CODIGO NUMBER(5) PRIMARY KEY, "
         "NOME VARCHAR2(20) NOT NULL UNIQUE, ATIVO VARCHAR2(1), TIPO VARCHAR2(1), "
         "OBS VARCHAR2(200))");
    // Rows by CODIGO are 1 ALFA active type A, 2 BETA inactive type B and 3 GAMA active type A;
    // the widget tests start on row 1.
    exec("INSERT INTO KORVA_FIS__EXEMPLO VALUES (1, 'ALFA', '1', 'A', NULL)");
    exec("INSERT INTO KORVA_FIS__EXEMPLO VALUES (2, 'BETA', '0', 'B', NULL)");
    exec("INSERT INTO KORVA_FIS__EXEMPLO VALUES (3, 'GAMA', '1', 'A', NULL)");

    m_database = std::make_unique<korva::db::Database>();
    adoptAsDataBase(*m_database, m_host);
}

TestDatabase::~TestDatabase() = default;

void TestDatabase::setRights(int noInsert, int noUpdate, int noDelete)
{
    // No WHERE clause, so every row of the rights table gets the three flags.
    exec(QStringLiteral("UPDATE KORVA__KORVA_USER_RIGHTS SET NO_INSERT = %1, NO_UPDATE = %2, "
                        "NO_DELETE = %3")
                 .arg(noInsert)
                 .arg(noUpdate)
                 .arg(noDelete));
}

void TestDatabase::exec(const QString &sql)
{
    QSqlQuery query(m_host->connection());
    if (!query.exec(sql))
        throw std::runtime_error((sql + ": " + query.lastError().text()).toStdString());
}

int TestDatabase::count(const QString &where)
{
    QSqlQuery query(m_host->connection());
    // An empty filter counts the whole table: count() gives 3 after construction, and count("ATIVO
    // = '1'") gives 2.
    const QString sql = "SELECT COUNT(*) FROM KORVA_FIS__EXEMPLO"
                        + (where.isEmpty() ? QString() : " WHERE " + where);
    if (!query.exec(sql) || !query.next())
        throw std::runtime_error(query.lastError().text().toStdString());
    return query.value(0).toInt();
}

} // namespace korva::framework::test
