#pragma once

#include <QString>

#include <stdexcept>

namespace korva::host {

// A failure of the embedded host database, with a message for the user.
class HostError : public std::runtime_error
{
public:
    explicit HostError(const QString &message)
        : std::runtime_error(message.toStdString())
    {}
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace korva::host
