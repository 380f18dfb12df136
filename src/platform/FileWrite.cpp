#include "platform/FileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

std::function<int(const QString&)> g_seam;

int injected(const QString& path)
{
    return g_seam ? g_seam(path) : 0;
}

QByteArray local(const QString& path)
{
    return QFile::encodeName(path);
}

} // namespace

WriteFailed::WriteFailed(WriteFailure failure)
    : std::runtime_error((failure.path + QStringLiteral(": ") + failure.systemText).toStdString()),
      failure(std::move(failure))
{
}

namespace FileWrite
{

WriteCause causeOf(int systemError)
{
    switch (systemError) {
    case ENOSPC:
    case EDQUOT:
        return WriteCause::NoSpace;
    case EROFS:
        return WriteCause::ReadOnly;
    case EACCES:
    case EPERM:
        return WriteCause::NoPermission;
    case ENOTDIR:
    case EISDIR:
    case EEXIST:
        return WriteCause::InTheWay;
    case ENOENT:
    case ESTALE:
    case ENODEV:
    case ENXIO:
        return WriteCause::Gone;
    default:
        return WriteCause::Other;
    }
}

WriteFailure failureOf(const QString& path, int systemError)
{
    return {path, causeOf(systemError), QString::fromLocal8Bit(std::strerror(systemError))};
}

Replacement::Replacement(const QString& target, Access access) : m_target(target)
{
    const QFileInfo info(target);
    const mode_t mode = access == Access::OwnerOnly ? 0600 : access == Access::Program ? 0777 : 0666;
    // A name of its own: another PC may be writing the same document beside this one.
    for (int n = 0; n < 100; ++n) {
        const QString name = QStringLiteral(".~%1.%2%3.part")
                                 .arg(info.fileName())
                                 .arg(::getpid())
                                 .arg(n ? QStringLiteral(".%1").arg(n) : QString());
        const QString temp = info.dir().filePath(name);
        m_fd = ::open(local(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (m_fd >= 0) {
            m_temp = temp;
            return;
        }
        if (errno != EEXIST)
            break;
    }
    m_failure = failureOf(target, errno);
}

Replacement::~Replacement()
{
    discard();
}

void Replacement::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temp.isEmpty())
        ::unlink(local(m_temp).constData());
    m_temp.clear();
}

void Replacement::failWith(int systemError)
{
    fail(failureOf(m_target, systemError));
}

void Replacement::fail(WriteFailure failure)
{
    if (failure.path.isEmpty())
        failure.path = m_target;
    if (!m_failure)
        m_failure = std::move(failure);
    discard();
}

bool Replacement::write(const char* data, qint64 size)
{
    while (ok() && size > 0) {
        const ssize_t n = ::write(m_fd, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failWith(n < 0 ? errno : ENOSPC);
            break;
        }
        data += n;
        size -= n;
    }
    return ok();
}

bool Replacement::commit()
{
    if (!ok())
        return false;
    if (const int error = injected(m_target)) {
        failWith(error);
        return false;
    }
    // A full disk may show only when the written pages reach it.
    if (::fsync(m_fd) != 0) {
        failWith(errno);
        return false;
    }
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        failWith(errno);
        return false;
    }
    if (::rename(local(m_temp).constData(), local(m_target).constData()) != 0) {
        failWith(errno);
        return false;
    }
    m_temp.clear();
    return true;
}

std::optional<WriteFailure> replace(const QString& path, const QByteArray& bytes, Access access)
{
    Replacement file(path, access);
    file.write(bytes);
    file.commit();
    return file.failure();
}

std::optional<WriteFailure> copy(const QString& from, const QString& to, Access access)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return WriteFailure{to, WriteCause::Unreadable, from + QStringLiteral(": ") + source.errorString()};
    Replacement file(to, access);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    while (file.ok()) {
        const qint64 n = source.read(chunk.data(), chunk.size());
        if (n < 0)
            file.fail({to, WriteCause::Unreadable, from + QStringLiteral(": ") + source.errorString()});
        if (n <= 0)
            break;
        file.write(chunk.constData(), n);
    }
    file.commit();
    return file.failure();
}

std::optional<WriteFailure> makeFolder(const QString& path, bool withParents)
{
    if (QFileInfo(path).isDir())
        return std::nullopt;
    if (const int error = injected(path))
        return failureOf(path, error);
    const std::filesystem::path folder(local(path).toStdString());
    std::error_code error;
    if (withParents)
        std::filesystem::create_directories(folder, error);
    else
        std::filesystem::create_directory(folder, error);
    if (!error)
        return std::nullopt;
    // A file where the folder should be.
    return failureOf(path, error == std::errc::file_exists ? ENOTDIR : error.value());
}

Claim claim(const QString& path, Access access, WriteFailure* failure)
{
    const int fd = ::open(local(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          access == Access::OwnerOnly ? 0600 : 0666);
    if (fd >= 0) {
        ::close(fd);
        return Claim::Made;
    }
    const int error = errno;
    if (error == EEXIST)
        return Claim::Taken;
    if (failure)
        *failure = failureOf(path, error);
    return Claim::Failed;
}

std::optional<WriteFailure> keepPrivate(const QString& folder)
{
    const QByteArray path = local(folder);
    struct stat info {};
    if (::stat(path.constData(), &info) != 0)
        return failureOf(folder, errno);
    if ((info.st_mode & 07777) == 0700)
        return std::nullopt;
    if (const int error = injected(folder))
        return failureOf(folder, error);
    if (::chmod(path.constData(), 0700) != 0)
        return failureOf(folder, errno);
    return std::nullopt;
}

std::optional<WriteFailure> moveOver(const QString& from, const QString& to)
{
    if (const int error = injected(to))
        return failureOf(to, error);
    if (::rename(local(from).constData(), local(to).constData()) != 0)
        return failureOf(to, errno);
    return std::nullopt;
}

void setFailureSeam(std::function<int(const QString& path)> seam)
{
    g_seam = std::move(seam);
}

} // namespace FileWrite
