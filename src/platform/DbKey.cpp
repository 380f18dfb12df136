#include "platform/DbKey.h"

#include "platform/DbError.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace DbKey {

namespace
{

constexpr char kVariable[] = "DESKVEL_DB_KEY";

// The key the environment gave, once taken out of it.
std::optional<QByteArray>& fromEnvironment()
{
    static std::optional<QByteArray> key;
    return key;
}

// The key in the file at path (a link there is followed: the key may be kept
// elsewhere). Others must not read the key: the file itself, when it is a
// plain file of that one name, is tightened if it was left open to them;
// never a file a link or a second name leads to, which may be anybody's.
// No file: no key. A file there that cannot be read (another account's, not
// a plain file) throws: opened with no key, the database would be told as
// damaged.
QByteArray keyFile(const QString& path)
{
    const QByteArray at = QFile::encodeName(path);
    const int fd = ::open(at.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            return {};
        throw DbError(QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))),
                      DbError::Cause::KeyUnreadable);
    }
    struct stat opened {};
    struct stat named {};
    QByteArray key;
    bool read = false;
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) {
        const bool itself = ::lstat(at.constData(), &named) == 0 && S_ISREG(named.st_mode) &&
                            named.st_ino == opened.st_ino && named.st_dev == opened.st_dev && opened.st_nlink == 1;
        if (itself && (opened.st_mode & (S_IRWXG | S_IRWXO)) != 0)
            ::fchmod(fd, S_IRUSR | S_IWUSR);
        QFile file;
        if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            key = file.readAll().trimmed();
            read = file.error() == QFileDevice::NoError;
        }
    }
    ::close(fd);
    if (!read)
        throw DbError(path + QStringLiteral(": not a file that can be read"), DbError::Cause::KeyUnreadable);
    return key;
}

} // namespace

void takeFromEnvironment()
{
    char* value = ::getenv(kVariable);
    if (!value)
        return;
    const size_t length = std::strlen(value);
    fromEnvironment() = QByteArray(value, qsizetype(length));
    // Unset, the variable still shows where the system put it as the process
    // started, which any program of this account reads in /proc/<pid>/environ:
    // its bytes are wiped there first.
    ::explicit_bzero(value, length);
    ::unsetenv(kVariable);
}

QByteArray get()
{
    takeFromEnvironment();
    if (fromEnvironment())
        return *fromEnvironment();
    return keyFile(ProgramFolder::file(QStringLiteral("qvdbkey")));
}

QProcessEnvironment ownRestartEnvironment()
{
    takeFromEnvironment();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (fromEnvironment())
        environment.insert(QString::fromLatin1(kVariable), QString::fromLocal8Bit(*fromEnvironment()));
    return environment;
}

void forget()
{
    fromEnvironment().reset();
}

} // namespace DbKey
