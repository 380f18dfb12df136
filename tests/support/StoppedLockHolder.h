#pragma once

#include <QProcess>
#include <QString>

// Another login's program stopped while it holds a folder's lock (the hidden
// ".deskvel.lock"), as one stopped in a debugger or waiting on a share that
// hangs: a child process takes the lock and is then stopped with SIGSTOP, so
// it keeps the lock and does nothing. Killed when this goes.
class StoppedLockHolder
{
public:
    explicit StoppedLockHolder(const QString& folder);
    ~StoppedLockHolder();
    StoppedLockHolder(const StoppedLockHolder&) = delete;
    StoppedLockHolder& operator=(const StoppedLockHolder&) = delete;

    // The lock taken and the holder stopped.
    bool holds() const { return m_holds; }

private:
    QProcess m_process;
    bool m_holds = false;
};
