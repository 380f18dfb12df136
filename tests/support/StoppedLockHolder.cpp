#include "support/StoppedLockHolder.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <csignal>
#include <sys/types.h>

namespace
{

// The state letter of a process in /proc ("T" for one stopped by a signal).
char stateOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return '?';
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && close + 2 < line.size() ? line.at(close + 2) : '?';
}

} // namespace

StoppedLockHolder::StoppedLockHolder(const QString& folder)
{
    const QString lockFile = QDir(folder).filePath(QStringLiteral(".deskvel.lock"));
    m_process.start(QStringLiteral("sh"),
                    {QStringLiteral("-c"), QStringLiteral("exec 9<>\"$0\" && flock 9 && echo held && exec sleep 600"),
                     lockFile});
    if (!m_process.waitForReadyRead(10000) || !m_process.readAll().startsWith("held"))
        return;
    const qint64 pid = m_process.processId();
    if (::kill(pid_t(pid), SIGSTOP) != 0)
        return;
    for (int i = 0; i < 500 && stateOf(pid) != 'T'; ++i)
        QThread::msleep(10);
    m_holds = stateOf(pid) == 'T';
}

StoppedLockHolder::~StoppedLockHolder()
{
    // SIGKILL ends a stopped process too; its lock goes with it.
    m_process.kill();
    m_process.waitForFinished(10000);
}
