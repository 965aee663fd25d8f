#pragma once

#include <QProcess>
#include <QString>

// Another process holding a transaction open on a database file, for as
// long as this object says (or for a fixed time). start() returns once the
// lock is held.
class LockHolder
{
public:
    enum class Kind { Exclusive, Immediate };

    LockHolder() = default;
    ~LockHolder();
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    // Holds the lock until release(), or for `milliseconds` when given.
    // False (with the reason in error()) when the lock could not be taken.
    bool start(const QString &databasePath, Kind kind = Kind::Exclusive, int milliseconds = -1);
    // Gives the lock back and waits until the process has ended.
    bool release();
    QString error() const { return m_error; }

private:
    QProcess m_process;
    QString m_error;
};
