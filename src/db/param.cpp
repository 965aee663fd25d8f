/*
 * Every setter stores the value and marks the parameter bound, so a query can tell an unset
 * parameter from one set to null.
 */
#include "db/param.h"

namespace korva::db {

Param::Param(const QString &name)
    : m_name(name)
{}

void Param::setAsString(const QString &value)
{
    m_value = value;
    m_bound = true;
}

void Param::setAsFloat(double value)
{
    m_value = value;
    m_bound = true;
}

void Param::setAsInteger(qint64 value)
{
    m_value = value;
    m_bound = true;
}

void Param::setAsDateTime(const QDateTime &value)
{
    // An invalid date-time is bound as SQL null.
    m_value = value.isValid() ? QVariant(value) : QVariant();
    m_bound = true;
}

void Param::setValue(const QVariant &value)
{
    m_value = value;
    m_bound = true;
}

void Param::Clear()
{
    m_value = QVariant();
    m_bound = true;
}

} // namespace korva::db
