#include "db/dialect/routinecatalog.h"

#include <QSqlQuery>
#include <QVariant>

namespace korva::db {

RoutineCatalog::RoutineCatalog(const QSqlDatabase &db) : m_db(db) {}

std::optional<Routine> RoutineCatalog::find(const QString &upperName)
{
    if (const auto cached = m_cache.constFind(upperName); cached != m_cache.constEnd())
        return *cached;
    if (!m_hasTable)
        m_hasTable = m_db.isOpen() && m_db.tables().contains(QStringLiteral("DIALECT_ROUTINE"), Qt::CaseInsensitive);
    std::optional<Routine> routine;
    if (*m_hasTable) {
        QSqlQuery query(m_db);
        query.prepare(QStringLiteral(
            "SELECT KIND, BODY FROM DIALECT_ROUTINE WHERE NAME = ? ORDER BY STEP"));
        query.addBindValue(upperName);
        if (query.exec()) {
            while (query.next()) {
                if (!routine) {
                    const bool isFunction = query.value(0).toString().compare(
                        QLatin1StringView("FUNCTION"), Qt::CaseInsensitive) == 0;
                    routine = Routine{isFunction ? Routine::Kind::Function : Routine::Kind::Procedure, {}};
                }
                const QString body = query.value(1).toString().trimmed();
                if (!body.isEmpty())
                    routine->bodies.append(body);
            }
        }
    }
    m_cache.insert(upperName, routine);
    return routine;
}

} // namespace korva::db
