#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace korva::db {

// One ":NAME" (or positional ":1") parameter of a statement. The caller
// says how the value is sent: as text, float, integer or date-time. A
// value is always bound, never pasted into the statement, so quotes in it
// stay part of the value.
class Param
{
public:
    explicit Param(const QString &name = {});

    const QString &Name() const { return m_name; }

    void setAsString(const QString &value);
    void setAsFloat(double value);
    void setAsInteger(qint64 value);
    void setAsDateTime(const QDateTime &value);
    // Keeps the variant's own type (null stays null).
    void setValue(const QVariant &value);
    void Clear(); // binds SQL null

    const QVariant &Value() const { return m_value; }
    QString AsString() const { return m_value.toString(); }
    bool IsNull() const { return m_value.isNull(); }
    // False until a value (null included) was given.
    bool isBound() const { return m_bound; }

private:
    QString m_name;
    QVariant m_value;
    bool m_bound = false;
};

} // namespace korva::db
