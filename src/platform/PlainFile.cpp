#include "platform/PlainFile.h"

#include <QFile>
#include <cerrno>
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

} // namespace PlainFile
