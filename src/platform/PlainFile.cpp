#include "platform/PlainFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PlainFile
{

namespace
{

bool writeAll(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool write(const QString& path, const QByteArray& bytes, bool append)
{
    // Never opened through a link; not held at the open by a pipe planted
    // under the name (it is refused below); emptied only once known to be
    // the file itself.
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : 0);
    const int fd = ::open(QFile::encodeName(path).constData(), flags, S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP);
    if (fd < 0)
        return false;
    struct stat st = {};
    const bool plain = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
    const bool written = plain && (append || ftruncate(fd, 0) == 0) && writeAll(fd, bytes);
    return ::close(fd) == 0 && written;
}

} // namespace

bool append(const QString& path, const QByteArray& bytes)
{
    return write(path, bytes, true);
}

bool overwrite(const QString& path, const QByteArray& bytes)
{
    return write(path, bytes, false);
}

Found openToRead(QFile& file, const QString& path, bool throughLink, QString* errorText)
{
    // The program's own resources are in memory: nothing can stand in their way.
    if (path.startsWith(QLatin1Char(':'))) {
        if (!QFile::exists(path)) {
            if (errorText)
                *errorText = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(ENOENT));
            return Found::Nothing;
        }
        file.setFileName(path);
        if (file.open(QIODevice::ReadOnly))
            return Found::File;
        if (errorText)
            *errorText = path + QStringLiteral(": ") + file.errorString();
        return Found::Refused;
    }
    return openToRead(file, AT_FDCWD, path, path, throughLink, errorText);
}

Found openToRead(QFile& file, int folder, const QString& name, const QString& shown, bool throughLink,
                 QString* errorText)
{
    const auto notRead = [errorText, &shown](Found found, const QString& why) {
        if (errorText)
            *errorText = shown + QStringLiteral(": ") + why;
        return found;
    };
    const auto systemWords = [](int error) { return QString::fromLocal8Bit(std::strerror(error)); };
    // Never held at the open by a pipe: without O_NONBLOCK the open of one
    // waits for a writer that may never come.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (throughLink ? 0 : O_NOFOLLOW);
    const int fd = ::openat(folder, QFile::encodeName(name).constData(), flags);
    if (fd < 0) {
        const int error = errno;
        if (!throughLink && error == ELOOP)
            return notRead(Found::Nothing, QStringLiteral("a link, not followed here"));
        if (error == ENOENT)
            return notRead(Found::Nothing, systemWords(error));
        // A pipe with no writer on a system that refuses it, a device gone.
        if (error == ENXIO)
            return notRead(Found::NotAFile, systemWords(error));
        return notRead(Found::Refused, systemWords(error));
    }
    struct stat st = {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return notRead(Found::Refused, systemWords(error));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return notRead(Found::NotAFile, QStringLiteral("not a regular file"));
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return notRead(Found::Refused, file.errorString());
    }
    return Found::File;
}

std::optional<QByteArray> readAll(const QString& path)
{
    QFile file;
    if (openToRead(file, path) != Found::File)
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace PlainFile
