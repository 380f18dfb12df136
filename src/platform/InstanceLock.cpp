#include "platform/InstanceLock.h"

#include "platform/FileWrite.h"

#include <QDir>
#include <QSysInfo>
#include <unistd.h>

namespace {

// In this user's own scratch folder, where no other account can put a file of
// the lock's name first and so keep the program from starting; named after
// the PC too, for a home folder that several PCs share. Only where that folder
// cannot be made, the temporary folder, named after the account's number (the
// account itself, not USER: the environment may lack it or name someone else).
QString lockPath(const QString& name)
{
    if (!FileWrite::makeScratchFolder())
        return QDir(FileWrite::scratchFolder())
            .filePath(name + QLatin1Char('-') + QSysInfo::machineHostName() + QStringLiteral(".lock"));
    return QDir(QDir::tempPath())
        .filePath(name + QLatin1Char('-') + QString::number(getuid()) + QStringLiteral(".lock"));
}

} // namespace

InstanceLock::InstanceLock(const QString& name)
    : m_lock(std::make_unique<QLockFile>(lockPath(name)))
{
    m_lock->setStaleLockTime(0); // only a lock whose process is gone counts as stale
}

bool InstanceLock::acquire()
{
    return m_lock->tryLock(0);
}

void InstanceLock::release()
{
    m_lock->unlock();
}
