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
// Empty, with the scratch folder's failure, when the temporary folder is not
// there either: a lock beside the working folder would not keep out a copy
// started from another.
QString lockPath(const QString& name, std::optional<WriteFailure>& failure)
{
    std::optional<WriteFailure> scratch = FileWrite::makeScratchFolder();
    if (!scratch)
        return QDir(FileWrite::scratchFolder())
            .filePath(name + QLatin1Char('-') + QSysInfo::machineHostName() + QStringLiteral(".lock"));
    const QString temp = QDir::tempPath(); // empty when the folder is missing
    if (temp.isEmpty()) {
        failure = std::move(scratch);
        return {};
    }
    return QDir(temp).filePath(name + QLatin1Char('-') + QString::number(getuid()) + QStringLiteral(".lock"));
}

} // namespace

InstanceLock::InstanceLock(const QString& name) : m_path(lockPath(name, m_failure))
{
    if (m_path.isEmpty())
        return;
    m_lock = std::make_unique<QLockFile>(m_path);
    m_lock->setStaleLockTime(0); // only a lock whose process is gone counts as stale
}

bool InstanceLock::acquire()
{
    if (!m_lock)
        return false;
    m_failure.reset();
    if (m_lock->tryLock(0))
        return true;
    if (m_lock->error() == QLockFile::LockFailedError)
        return false; // another copy holds it
    // The lock file could not be made: QLockFile does not say why, a file
    // written beside it the same way does (a full or read-only disk, a
    // folder that is not there or not this user's).
    FileWrite::Replacement probe(m_path, FileWrite::Access::OwnerOnly);
    probe.write(QByteArrayLiteral("0\n"));
    if (probe.failure())
        m_failure = probe.failure();
    else if (m_lock->tryLock(0))
        return true; // it went by
    else if (m_lock->error() != QLockFile::LockFailedError)
        m_failure = WriteFailure{m_path, WriteCause::Other, QStringLiteral("QLockFile error %1").arg(int(m_lock->error()))};
    return false;
}

void InstanceLock::release()
{
    if (m_lock)
        m_lock->unlock();
}
