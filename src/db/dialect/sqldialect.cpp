#include "db/dialect/sqldialect.h"

#include <QSqlDatabase>

namespace korva::db {

QString SqlDialect::translate(const QString &oracleSql, const QSqlDatabase &)
{
    return oracleSql;
}

void SqlDialect::install(const QSqlDatabase &) {}

void SqlDialect::uninstall(const QSqlDatabase &) {}

} // namespace korva::db
