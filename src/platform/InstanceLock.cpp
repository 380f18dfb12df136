#include "platform/InstanceLock.h"

#include "platform/FileWrite.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary folder's lock, where a copy started while the scratch folder
// could not be made holds it; empty when that folder is missing.
QString fallbackPath(const QString& name)
{
    const QString temp = QDir::tempPath();
    return temp.isEmpty() ? QString()
                          : QDir(temp).filePath(name + QLatin1Char('-') + QString::number(getuid()) +
                                                QStringLiteral(".lock"));
}

// In this user's own scratch folder, where no other account can put a file of
// the lock's name first and so keep the program from starting; named after
// the PC too, for a home folder that several PCs share. Only where that folder
// cannot be made, the temporary folder, named after the account's number (the
// account itself, not USER: the environment may lack it or name someone else).
// Empty, with the scratch folder's failure, when the temporary folder is not
// there either: a lock beside the working folder would not keep out a copy
// started from another.
// fallback: the temporary folder's lock, when the lock is in the scratch folder.
QString lockPath(const QString& name, std::optional<WriteFailure>& failure, QString& fallback)
{
    std::optional<WriteFailure> scratch = FileWrite::makeScratchFolder();
    if (!scratch) {
        fallback = fallbackPath(name);
        return QDir(FileWrite::scratchFolder())
            .filePath(name + QLatin1Char('-') + QSysInfo::machineHostName() + QStringLiteral(".lock"));
    }
    const QString temp = fallbackPath(name);
    if (temp.isEmpty())
        failure = std::move(scratch);
    return temp;
}

// A copy of this account on this PC holds the lock at path. Only a file of
// this account's, naming this PC, counts: one another account put in the
// temporary folder keeps nobody out.
bool heldByACopy(const QString& path)
{
    struct stat seen {};
    if (::lstat(QFile::encodeName(path).constData(), &seen) != 0 || !S_ISREG(seen.st_mode) ||
        seen.st_uid != ::geteuid())
        return false;
    QLockFile other(path);
    qint64 pid = 0;
    QString host;
    QString application;
    if (!other.getLockInfo(&pid, &host, &application) || host != QSysInfo::machineHostName())
        return false;
    other.setStaleLockTime(0);
    if (other.tryLock(0)) {
        other.unlock(); // left by a copy that died
        return false;
    }
    return other.error() == QLockFile::LockFailedError;
}

// The lock is this login's own: QLockFile makes it as the umask allows,
// which leaves it to the desk group. Only the file just taken, never one a
// link leads to.
void keepOwn(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
        ::fchmod(fd, st.st_mode & 0700);
    ::close(fd);
}

// Why the lock file at path, which QLockFile found held, keeps nobody out:
// only a plain file of this account's can be a copy's lock (QLockFile then
// judges whether its copy still runs on this PC). In the temporary folder,
// which every account may write, another account may have put one of that
// name, or a folder or a link: that is in the way, and said so, never taken
// for a copy that runs.
std::optional<WriteFailure> inTheWay(const QString& path)
{
    struct stat seen {};
    if (::lstat(QFile::encodeName(path).constData(), &seen) != 0)
        return std::nullopt;
    if (!S_ISREG(seen.st_mode))
        return WriteFailure{path, WriteCause::InTheWay, QStringLiteral("not a lock file")};
    if (seen.st_uid != ::geteuid())
        return WriteFailure{path, WriteCause::NoPermission, QStringLiteral("a file of another account")};
    return std::nullopt;
}

} // namespace

InstanceLock::InstanceLock(const QString& name) : m_path(lockPath(name, m_failure, m_fallback))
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
    if (m_lock->tryLock(0)) {
        if (!m_fallback.isEmpty() && heldByACopy(m_fallback)) {
            m_lock->unlock();
            return false;
        }
        keepOwn(m_path);
        return true;
    }
    if (m_lock->error() == QLockFile::LockFailedError) {
        m_failure = inTheWay(m_path);
        return false; // another copy holds it, unless it is in the way
    }
    // The lock file could not be made: QLockFile does not say why, a file
    // written beside it the same way does (a full or read-only disk, a
    // folder that is not there or not this user's).
    FileWrite::Replacement probe(m_path, FileWrite::Access::OwnerOnly);
    probe.write(QByteArrayLiteral("0\n"));
    if (probe.failure())
        m_failure = probe.failure();
    else if (m_lock->tryLock(0)) {
        keepOwn(m_path);
        return true; // it went by
    }
    else if (m_lock->error() != QLockFile::LockFailedError)
        m_failure = WriteFailure{m_path, WriteCause::Other,
                                 QStringLiteral("QLockFile error %1").arg(int(m_lock->error()))};
    return false;
}

void InstanceLock::release()
{
    if (m_lock)
        m_lock->unlock();
}
