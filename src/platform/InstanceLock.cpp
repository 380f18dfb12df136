#include "platform/InstanceLock.h"

#include <QDir>
#include <unistd.h>

InstanceLock::InstanceLock(const QString& name)
{
    const QString dir = QDir::tempPath();
    // The account itself, not USER: the environment may lack it or name someone else.
    const QString user = QString::number(getuid());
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
