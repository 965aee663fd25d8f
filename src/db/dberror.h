#pragma once

#include <QString>

#include <stdexcept>

namespace korva::db {

// The one exception of the data-access layer, dialect included. The message
// keeps the driver's own text untouched where there is one, because the
// error form hands it to the server for translation.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {}

    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace korva::db
