/*
 * Drives an external helper program through QProcess. start() passes the database path, the lock
 * kind and an optional duration, then waits for the helper's first line. release() sends a newline
 * on stdin and waits for the helper to exit, and the destructor calls it too.
 */
#include "lockholder.h"

LockHolder::~LockHolder()
{
    release();
}

bool LockHolder::start(const QString &databasePath, Kind kind, int milliseconds)
{
    QStringList arguments{databasePath,
                          kind == Kind::Exclusive ? QStringLiteral("EXCLUSIVE")
                                                  : QStringLiteral("IMMEDIATE")};
    if (milliseconds >= 0)
        arguments << QString::number(milliseconds);
    m_process.start(QStringLiteral(KORVA_LOCK_HOLDER), arguments);
    if (!m_process.waitForStarted(30000)) {
        m_error = m_process.errorString();
        return false;
    }
    // A 30-second stall with no output returns false, with the helper's stderr as the error.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(30000)) {
            m_error = QString::fromLocal8Bit(m_process.readAllStandardError());
            return false;
        }
    }
    // Any first line other than locked counts as a failure, and error() is left unchanged.
    return m_process.readLine().trimmed() == "locked";
}

bool LockHolder::release()
{
    // When the helper has already ended, on its own or through an earlier release, this only
    // reports whether it exited normally with code 0.
    if (m_process.state() == QProcess::NotRunning)
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    m_process.write("\n");
    m_process.closeWriteChannel();
    return m_process.waitForFinished(30000) && m_process.exitCode() == 0;
}
