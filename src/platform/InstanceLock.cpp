#include "platform/InstanceLock.h"

#include <QDir>

InstanceLock::InstanceLock(const QString& name)
{
    const QString dir = QDir::tempPath();
    const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    m_lock = std::make_unique<QLockFile>(QDir(dir).filePath(name + QLatin1Char('-') + user + QStringLiteral(".lock")));
    m_lock->setStaleLockTime(0);  // only a lock whose process is gone counts as stale
}

bool InstanceLock::acquire()
{
    return m_lock->tryLock(0);
}

void InstanceLock::release()
{
    m_lock->unlock();
}
