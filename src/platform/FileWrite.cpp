#include "platform/FileWrite.h"

#include "platform/DbError.h"
#include "platform/PlainFile.h"
#include "platform/SharedFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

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

// This PC in the names of its temporary files: a digest of the machine's
// id (its host name when it has none), which the names do not give away.
const QString& pcMark()
{
    static const QString mark = [] {
        QByteArray id = QSysInfo::machineUniqueId();
        if (id.isEmpty())
            id = QSysInfo::machineHostName().toUtf8();
        return QString::fromLatin1(
            QCryptographicHash::hash("DeskVel temporary file " + id, QCryptographicHash::Sha256).toHex().left(8));
    }();
    return mark;
}

// The writer's lock: one byte far past any content, so that it never stands
// in the way of what is written (a share may enforce byte locks). Locks of
// the open file, not of the process: SQLite opening and closing the same file
// (a scratch file, the page copy of a backup) leaves them alone.
constexpr off_t kLockByte = off_t(1) << 62;

bool lockByte(int fd, short type, int* error = nullptr)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = kLockByte;
    lock.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
        return true;
    if (error)
        *error = errno;
    return false;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Another PC's writer may hold its lock where this one cannot see it, but it
// writes on: a day without a write is a writer gone.
constexpr time_t kStaleAfter = 24 * 60 * 60;

// Takes away the temporary files in folder that no live writer can be
// writing: those of the file named target, or every one when target is
// empty (the scratch folder, where nothing but the program's own files
// are). A folder the person keeps files in holds theirs too, which may be
// named like a temporary file: there only the names of the file the
// program writes now are taken. Best effort: nothing here stops the write
// that called it.
void sweep(int at, const QString& target)
{
    const QString name = target.isEmpty() ? QStringLiteral(".+") : QRegularExpression::escape(target);
    const QRegularExpression ours(QStringLiteral("^\\.~%1\\.([0-9a-f]{8})\\.[A-Za-z0-9]{6}\\.part$").arg(name));
    // Before the names were random: the process id and a number.
    const QRegularExpression earlier(QStringLiteral("^\\.~%1\\.[0-9]+(\\.[0-9]{1,2})?\\.part$").arg(name));
    // Listed through a handle of its own on the same folder, which starts at
    // its first entry whatever the folder's handle has read.
    const int listing = ::openat(at, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        return;
    }
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] != '.' || name[1] != '~')
            continue;
        const QString text = QFile::decodeName(name);
        const QRegularExpressionMatch match = ours.match(text);
        if (!match.hasMatch() && !earlier.match(text).hasMatch())
            continue;
        const bool thisPc = match.hasMatch() && match.captured(1) == pcMark();
        struct stat seen {};
        if (::fstatat(at, name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode))
            continue;
        // Taken: its lock was taken here; held: a writer holds it. Neither
        // when the lock cannot be tried (another account's file, a share
        // without locks): the age decides then.
        bool taken = false;
        bool held = false;
        const int fd = ::openat(at, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat opened {};
        if (fd >= 0 && ::fstat(fd, &opened) == 0 && sameFile(opened, seen)) {
            int error = 0;
            taken = lockByte(fd, F_RDLCK, &error);
            held = !taken && (error == EAGAIN || error == EACCES);
        }
        const bool stale = now - seen.st_mtime >= kStaleAfter;
        struct stat still {};
        if (!held && ((thisPc && taken) || stale) && ::fstatat(at, name, &still, AT_SYMLINK_NOFOLLOW) == 0 &&
            sameFile(still, seen)) {
            // SQLite's files beside a scratch file go first: should this stop
            // half-way, the next sweep still finds the file they belong to.
            for (const char* suffix : {"-journal", "-wal", "-shm"}) {
                const std::string companion = std::string(name) + suffix;
                struct stat other {};
                if (::fstatat(at, companion.c_str(), &other, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(other.st_mode))
                    ::unlinkat(at, companion.c_str(), 0);
            }
            ::unlinkat(at, name, 0);
        }
        if (fd >= 0)
            ::close(fd);
    }
    ::closedir(dir);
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

void keepFromOthers()
{
    ::umask(S_IRWXO);
}

namespace
{

// Six characters nobody can guess, for a temporary name.
QString randomPart()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString part;
    for (int i = 0; i < 6; ++i)
        part += QLatin1Char(letters[QRandomGenerator::system()->bounded(62)]);
    return part;
}

// A new temporary file for the file named target in folder, beside it,
// locked by its writer, after a sweep of the folder: its descriptor (its name
// in the folder set), or -1 with the failure (of path).
int makeTemporary(const FileWrite::Folder& folder, const QString& target, const QString& path, mode_t mode,
                  QString& name, std::optional<WriteFailure>& failure)
{
    const int at = folder.handle();
    sweep(at, target);
    int error = 0;
    // A sweep in another process may take a new file away before its lock is
    // held, and a name may be taken: then another is made.
    for (int attempt = 0; attempt < 100 && !error; ++attempt) {
        const QByteArray made = local(QStringLiteral(".~%1.%2.%3.part").arg(target, pcMark(), randomPart()));
        const int fd = ::openat(at, made.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno != EEXIST)
                error = errno;
            continue;
        }
        // A file system without locks leaves the age to judge it.
        int lockError = 0;
        const bool locked = lockByte(fd, F_WRLCK, &lockError) || (lockError != EAGAIN && lockError != EACCES);
        struct stat opened {};
        struct stat atName {};
        const bool named = ::fstat(fd, &opened) == 0 &&
                           ::fstatat(at, made.constData(), &atName, AT_SYMLINK_NOFOLLOW) == 0 &&
                           sameFile(opened, atName);
        if (!locked || !named) {
            if (named)
                ::unlinkat(at, made.constData(), 0);
            ::close(fd);
            continue;
        }
        // Made for this user alone; widened as the access asks, whatever the
        // umask (a share that keeps its own modes may refuse: no failure).
        if (mode != 0600)
            ::fchmod(fd, mode);
        name = QFile::decodeName(made);
        return fd;
    }
    failure = FileWrite::failureOf(path, error ? error : EAGAIN);
    // Every name tried was taken: nothing in the way of the target itself.
    if (error == EEXIST || !error)
        failure->cause = WriteCause::Other;
    return -1;
}

mode_t modeFor(Access access)
{
    return access == Access::OwnerOnly ? 0600 : access == Access::Program ? 0770 : 0660;
}

} // namespace

Replacement::Replacement(const QString& target, Access access)
    : Replacement(Folder(QFileInfo(target).path()), QFileInfo(target).fileName(), target, access)
{
}

Replacement::Replacement(const Folder& folder, const QString& name, Access access)
    : Replacement(folder, name, folder.filePath(name), access)
{
}

Replacement::Replacement(const Folder& folder, const QString& name, const QString& target, Access access)
    : m_folder(folder), m_name(name), m_target(target)
{
    if (!m_folder.ok()) {
        // Said of the file to be written, with the folder's cause.
        m_failure = m_folder.failure() ? m_folder.failure() : failureOf(m_target, EBADF);
        m_failure->path = m_target;
        return;
    }
    start(access);
}

void Replacement::start(Access access)
{
    m_fd = makeTemporary(m_folder, m_name, m_target, modeFor(access), m_temp, m_failure);
    // A file replaced keeps the narrower of its mode and the new one, and its
    // group where this account is of it: what the desk closed stays closed,
    // and a file of the desk group's stays the group's in a folder that does
    // not hand new files its group. A link under the name is no file of the
    // desk's: the new file takes its own mode.
    const std::optional<struct stat> old = m_folder.entry(m_name);
    if (m_fd < 0 || !old || !S_ISREG(old->st_mode))
        return;
    narrowTo(old->st_mode);
    struct stat made {};
    if (::fstat(m_fd, &made) == 0 && made.st_gid != old->st_gid) {
        // Refused where this account is not of that group: the new file keeps its own.
        [[maybe_unused]] const int refused = ::fchown(m_fd, uid_t(-1), old->st_gid);
    }
}

Replacement::~Replacement()
{
    discard();
}

void Replacement::discard()
{
    if (!m_temp.isEmpty())
        ::unlinkat(m_folder.handle(), local(m_temp).constData(), 0);
    m_temp.clear();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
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
    // The lock is held until the file has its name, so no sweep takes it before.
    const int at = m_folder.handle();
    if (::renameat(at, local(m_temp).constData(), at, local(m_name).constData()) != 0) {
        failWith(errno);
        return false;
    }
    m_temp.clear();
    ::close(m_fd);
    m_fd = -1;
    return true;
}

bool Replacement::setPermissions(QFileDevice::Permissions permissions)
{
    static constexpr std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR}, {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ExeOwner, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP}, {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH}, {QFileDevice::ExeOther, S_IXOTH},
    };
    mode_t mode = 0;
    for (const auto& [permission, bit] : bits)
        if (permissions.testFlag(permission))
            mode |= bit;
    if (ok() && ::fchmod(m_fd, mode) != 0)
        failWith(errno);
    return ok();
}

void Replacement::narrowTo(mode_t mode)
{
    struct stat made {};
    if (m_fd < 0 || ::fstat(m_fd, &made) != 0)
        return;
    const mode_t narrowed = made.st_mode & mode & 0777;
    if (narrowed != (made.st_mode & 0777))
        ::fchmod(m_fd, narrowed);
}

void Replacement::noWiderThan(const QString& path)
{
    struct stat other {};
    if (::stat(local(path).constData(), &other) == 0)
        noWiderThan(other);
}

void Replacement::noWiderThan(const struct stat& source)
{
    struct stat made {};
    if (m_fd < 0 || ::fstat(m_fd, &made) != 0)
        return;
    mode_t allowed = source.st_mode & 0777;
    // The source's group bits speak for its group alone: another group gets
    // what the source gives every account.
    if (made.st_gid != source.st_gid)
        allowed = (allowed & ~mode_t(S_IRWXG)) | ((allowed & S_IRWXO) << 3);
    narrowTo(allowed);
}

QString scratchFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return cache.isEmpty() ? QString() : QDir(cache).filePath(QStringLiteral("DeskVel"));
}

void clearScratch()
{
    const QString path = scratchFolder();
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return;
    const Folder folder(path);
    if (folder.ok())
        sweep(folder.handle(), {});
}

std::optional<WriteFailure> makeScratchFolder()
{
    const QString folder = scratchFolder();
    if (folder.isEmpty())
        return failureOf(QStringLiteral("DeskVel"), ENOENT);
    if (std::optional<WriteFailure> failed = makeFolder(QFileInfo(folder).path()))
        return failed;
    // The folder itself, not a link, this user's and closed to everyone else
    // (the umask would leave it open to the group).
    const QByteArray at = local(folder);
    if (::mkdir(at.constData(), 0700) != 0 && errno != EEXIST)
        return failureOf(folder, errno);
    const int dir = ::open(at.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat seen {};
    int error = dir < 0 ? (errno == ELOOP ? ENOTDIR : errno) : ::fstat(dir, &seen) != 0 ? errno : 0;
    if (!error && seen.st_uid != ::geteuid())
        error = EACCES;
    if (!error && (seen.st_mode & 07777) != 0700 && ::fchmod(dir, 0700) != 0)
        error = errno;
    if (dir >= 0)
        ::close(dir);
    if (error)
        return failureOf(folder, error);
    return std::nullopt;
}

ScratchFile::ScratchFile(const QString& name)
{
    m_failure = makeScratchFolder();
    if (m_failure)
        return;
    const Folder folder(scratchFolder());
    if (!folder.ok()) {
        m_failure = folder.failure();
        return;
    }
    QString made;
    m_fd = makeTemporary(folder, name, folder.filePath(name), 0600, made, m_failure);
    if (m_fd >= 0)
        m_path = folder.filePath(made);
}

ScratchFile::~ScratchFile()
{
    if (!m_path.isEmpty()) {
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            ::unlink(local(m_path + QLatin1String(suffix)).constData());
        ::unlink(local(m_path).constData());
    }
    if (m_fd >= 0)
        ::close(m_fd);
}

std::optional<WriteFailure> replace(const QString& path, const QByteArray& bytes, Access access)
{
    Replacement file(path, access);
    file.write(bytes);
    file.commit();
    return file.failure();
}

namespace
{

// The bytes of source, opened already, as the new content of file.
std::optional<WriteFailure> copyInto(QFile& source, Replacement& file, Narrowing narrowing, const QString& from)
{
    struct stat opened {};
    if (narrowing == Narrowing::ToSource && ::fstat(source.handle(), &opened) == 0)
        file.noWiderThan(opened);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    while (file.ok()) {
        const qint64 n = source.read(chunk.data(), chunk.size());
        if (n < 0)
            file.fail({{}, WriteCause::Unreadable, from + QStringLiteral(": ") + source.errorString()});
        if (n <= 0)
            break;
        file.write(chunk.constData(), n);
    }
    file.commit();
    return file.failure();
}

} // namespace

std::optional<WriteFailure> copy(const QString& from, const QString& to, Access access, Narrowing narrowing)
{
    QFile source;
    QString why;
    // The program's own resources are in memory; a file is opened through its folder.
    const bool resource = from.startsWith(QLatin1Char(':'));
    const PlainFile::Found found =
        resource ? PlainFile::openToRead(source, from, true, &why)
                 : Folder(QFileInfo(from).path()).openToRead(source, QFileInfo(from).fileName(), &why);
    if (found != PlainFile::Found::File)
        return WriteFailure{to, WriteCause::Unreadable, why};
    Replacement file(to, access);
    return copyInto(source, file, narrowing, from);
}

namespace
{

// This login or the system: what they own nobody else put there.
bool trustedOwner(uid_t owner)
{
    return owner == ::geteuid() || owner == 0;
}

// A folder another ordinary account made of a group outside the desk: it
// can take the copies and reports apart, and what is written in it may
// take its group. One of this login's or root's is the desk's or the
// administrator's doing, one of another desk login's of the desk's group a
// shared folder; but one of root's that hands every file made in it its
// group (setgid) gives what is written there to that group, so the group
// must be one this login is of.
std::optional<WriteFailure> strangersFolder(const struct stat& seen, const QString& path)
{
    if (seen.st_uid == ::geteuid() || SharedFolder::groupIsOurs(seen.st_gid))
        return std::nullopt;
    const bool handsOnItsGroup = (seen.st_mode & S_ISGID) != 0;
    if (seen.st_uid == 0 && (!handsOnItsGroup || SharedFolder::loginIsOfGroup(seen.st_gid)))
        return std::nullopt;
    WriteFailure refused{path, WriteCause::StrangersFolder, {}};
    refused.account = SharedFolder::accountName(seen.st_uid);
    refused.group = SharedFolder::groupName(seen.st_gid);
    refused.systemText = QStringLiteral("the folder is the account %1's, of the group %2, which is neither this "
                                        "login's nor the database's%3")
                             .arg(refused.account, refused.group,
                                  handsOnItsGroup ? QStringLiteral(", and hands that group to what is made in it")
                                                  : QString());
    return refused;
}

} // namespace

std::optional<WriteFailure> strangersFolder(const QString& path)
{
    struct stat seen {};
    if (::stat(local(path).constData(), &seen) != 0)
        return std::nullopt;
    return strangersFolder(seen, path);
}

std::optional<WriteFailure> makeFolder(const QString& path, bool withParents)
{
    if (QFileInfo(path).isDir())
        return strangersFolder(path);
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
    const QFileInfo info(path);
    const Folder folder(info.path());
    if (!folder.ok()) {
        if (failure) {
            *failure = *folder.failure();
            failure->path = path;
        }
        return Claim::Failed;
    }
    return folder.claim(info.fileName(), access, failure);
}

std::optional<WriteFailure> moveOver(const QString& from, const QString& to)
{
    if (const int error = injected(to))
        return failureOf(to, error);
    if (::rename(local(from).constData(), local(to).constData()) != 0)
        return failureOf(to, errno);
    return std::nullopt;
}

namespace
{

// Removes name in the folder open as parent (path: where it is, for the seam
// and the failure), never through a link: a folder is entered through a
// descriptor opened without following one, so what it holds is what is
// removed, whatever is put in its place meanwhile. 0 or the errno.
int removeEntry(int parent, const char* name, const QString& path, int depth)
{
    struct stat seen {};
    if (::fstatat(parent, name, &seen, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    if (const int error = injected(path))
        return error;
    if (!S_ISDIR(seen.st_mode))
        return ::unlinkat(parent, name, 0) == 0 || errno == ENOENT ? 0 : errno;
    if (depth > 64)
        return ELOOP;
    const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) {
        // Put in the folder's place since it was looked at: goes itself.
        if (errno == ELOOP || errno == ENOTDIR)
            return ::unlinkat(parent, name, 0) == 0 || errno == ENOENT ? 0 : errno;
        return errno == ENOENT ? 0 : errno;
    }
    std::vector<std::string> names;
    const int listing = ::dup(folder);
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    int error = dir ? 0 : errno;
    if (!dir && listing >= 0)
        ::close(listing);
    if (dir) {
        while (const dirent* entry = ::readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    for (const std::string& inner : names) {
        if (error)
            break;
        error = removeEntry(folder, inner.c_str(), path + QLatin1Char('/') + QFile::decodeName(inner.c_str()),
                            depth + 1);
    }
    ::close(folder);
    if (error)
        return error;
    // A link put in the emptied folder's place is not a folder: it stays, and the removal failed.
    return ::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT ? 0 : errno;
}

} // namespace

std::optional<WriteFailure> removeFolder(const QString& path)
{
    const QFileInfo info(path);
    const QByteArray parentPath = local(info.path());
    // Only entered: a parent this login may not list is no obstacle.
    const int parent = ::open(parentPath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return errno == ENOENT ? std::nullopt : std::optional<WriteFailure>(failureOf(path, errno));
    const int error = removeEntry(parent, local(info.fileName()).constData(), path, 0);
    ::close(parent);
    if (error)
        return failureOf(path, error);
    return std::nullopt;
}

struct Folder::Handle {
    int fd = -1;
    struct stat seen {};
    ~Handle()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

namespace
{

// Folders are opened to be searched only, never to be listed.
constexpr int kSearchOnly = O_PATH | O_DIRECTORY | O_CLOEXEC;

// Whether the folder open as fd has an access list beyond its mode (named
// accounts or groups, whose rights its group bits then only bound).
bool hasAccessList(int fd)
{
    const std::string at = "/proc/self/fd/" + std::to_string(fd);
    return ::getxattr(at.c_str(), "system.posix_acl_access", nullptr, 0) > 0;
}

// Who other than this account and the system could have put the link seen
// in the folder (open as fd, seen as folder) there, or could change it now or
// later; nothing when nobody could: the link and the folder are this
// account's or the system's, and the folder lets no other account put or
// rename a name in it, or keeps each name its owner's. Its group may write
// in it where that group has no member but this login.
std::optional<WriteFailure> whoCouldChange(int fd, const struct stat& folder, const struct stat& link)
{
    WriteFailure refused{{}, WriteCause::LinkInTheWay, {}};
    if (!trustedOwner(link.st_uid)) {
        refused.changer = LinkChanger::LinkOwner;
        refused.account = SharedFolder::accountName(link.st_uid);
    } else if (!trustedOwner(folder.st_uid)) {
        refused.changer = LinkChanger::FolderOwner;
        refused.account = SharedFolder::accountName(folder.st_uid);
    } else if ((folder.st_mode & S_ISVTX) != 0) {
        return std::nullopt;
    } else if ((folder.st_mode & S_IWOTH) != 0) {
        refused.changer = LinkChanger::AnyAccount;
    } else if ((folder.st_mode & S_IWGRP) != 0 && SharedFolder::groupHasOtherMembers(folder.st_gid)) {
        refused.changer = LinkChanger::GroupMembers;
        refused.group = SharedFolder::groupName(folder.st_gid);
    } else if ((folder.st_mode & S_IWGRP) != 0 && hasAccessList(fd)) {
        refused.changer = LinkChanger::AccessList;
    } else {
        return std::nullopt;
    }
    const QString who = refused.changer == LinkChanger::AnyAccount   ? QStringLiteral("every account")
                        : refused.changer == LinkChanger::AccessList ? QStringLiteral("the folder's access list")
                        : refused.changer == LinkChanger::GroupMembers
                            ? QStringLiteral("the group %1").arg(refused.group)
                            : QStringLiteral("the account %1").arg(refused.account);
    refused.systemText = QStringLiteral("a link %1 could change, not followed").arg(who);
    return refused;
}

} // namespace

Folder::Folder(const QString& path) : m_path(path)
{
    const QString clean = QDir::cleanPath(path.isEmpty() ? QStringLiteral(".") : path);
    const QFileInfo info(clean);
    const QByteArray name = local(info.fileName());
    int fd = -1;
    int error = 0;
    std::optional<WriteFailure> refusedLink;
    if (name.isEmpty() || name == "." || name == "..") {
        // The root, or a folder named by the way up to it.
        fd = ::open(local(clean).constData(), kSearchOnly);
        error = fd < 0 ? errno : 0;
    } else {
        // The way to the folder is followed as named (a linked program
        // folder's parent, the settings' folders); the folder's own name only
        // where no other account could have put a link there.
        const int parent = ::open(local(info.path()).constData(), kSearchOnly);
        if (parent < 0) {
            error = errno;
        } else {
            fd = ::openat(parent, name.constData(), kSearchOnly | O_NOFOLLOW);
            error = fd < 0 ? errno : 0;
            struct stat there {};
            struct stat folder {};
            if (fd < 0 && (error == ELOOP || error == ENOTDIR) &&
                ::fstatat(parent, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(there.st_mode)) {
                if (::fstat(parent, &folder) != 0) {
                    error = errno;
                } else if ((refusedLink = whoCouldChange(parent, folder, there))) {
                    refusedLink->path = path;
                } else {
                    fd = ::openat(parent, name.constData(), kSearchOnly);
                    error = fd < 0 ? errno : 0;
                }
            }
            if (error == ELOOP && !refusedLink)
                error = ENOTDIR;
            ::close(parent);
        }
    }
    auto handle = std::make_shared<Handle>();
    handle->fd = fd;
    if (fd >= 0 && ::fstat(fd, &handle->seen) != 0) {
        error = errno;
        fd = -1;
    }
    if (refusedLink) {
        m_failure = std::move(refusedLink);
        return;
    }
    if (fd < 0) {
        m_failure = failureOf(path, error ? error : ENOTDIR);
        return;
    }
    m_handle = std::move(handle);
}

Folder Folder::make(const QString& path, bool withParents)
{
    if (std::optional<WriteFailure> failed = makeFolder(path, withParents)) {
        Folder none;
        none.m_path = path;
        none.m_failure = std::move(failed);
        return none;
    }
    // Looked at again as opened: a folder swapped in since is held to the same rule.
    Folder made(path);
    if (made.ok())
        if (std::optional<WriteFailure> strange = strangersFolder(made.m_handle->seen, path)) {
            made.m_handle.reset();
            made.m_failure = std::move(strange);
        }
    return made;
}

QString Folder::filePath(const QString& name) const
{
    return QDir(m_path).filePath(name);
}

int Folder::handle() const
{
    return m_handle ? m_handle->fd : -1;
}

WriteFailure Folder::failureAt(const QString& name, int systemError) const
{
    return failureOf(filePath(name), systemError);
}

std::optional<struct stat> Folder::entry(const QString& name) const
{
    struct stat seen {};
    if (!ok() || ::fstatat(handle(), local(name).constData(), &seen, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return seen;
}

QStringList Folder::names() const
{
    QStringList names;
    const int listing = ok() ? ::openat(handle(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        return names;
    }
    while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names << QFile::decodeName(entry->d_name);
    ::closedir(dir);
    return names;
}

bool Folder::followsLink(const QString& name) const
{
    const std::optional<struct stat> seen = entry(name);
    return seen && S_ISLNK(seen->st_mode) && !whoCouldChange(handle(), m_handle->seen, *seen);
}

std::optional<WriteFailure> Folder::sideFileRefusal(const QString& name) const
{
    const std::optional<struct stat> seen = entry(name);
    if (!seen || !DbError::isLinkBeside(*seen))
        return std::nullopt;
    std::optional<WriteFailure> refused = whoCouldChange(handle(), m_handle->seen, *seen);
    if (refused)
        refused->path = filePath(name);
    return refused;
}

std::optional<WriteFailure> Folder::linkRefusal(const QString& name) const
{
    const std::optional<struct stat> seen = entry(name);
    if (!seen || !S_ISLNK(seen->st_mode))
        return std::nullopt;
    std::optional<WriteFailure> refused = whoCouldChange(handle(), m_handle->seen, *seen);
    if (refused)
        refused->path = filePath(name);
    return refused;
}

PlainFile::Found Folder::openToRead(QFile& file, const QString& name, QString* errorText) const
{
    if (!ok()) {
        if (errorText)
            *errorText = m_path + QStringLiteral(": ") + (m_failure ? m_failure->systemText : QString());
        return m_failure && m_failure->cause == WriteCause::Gone ? PlainFile::Found::Nothing
                                                                 : PlainFile::Found::Refused;
    }
    return PlainFile::openToRead(file, handle(), name, filePath(name), followsLink(name), errorText);
}

std::optional<WriteFailure> Folder::replace(const QString& name, const QByteArray& bytes, Access access) const
{
    Replacement file(*this, name, access);
    file.write(bytes);
    file.commit();
    return file.failure();
}

std::optional<WriteFailure> Folder::copy(const Folder& source, const QString& sourceName, const QString& name,
                                         Access access, Narrowing narrowing) const
{
    QFile from;
    QString why;
    if (source.openToRead(from, sourceName, &why) != PlainFile::Found::File)
        return WriteFailure{filePath(name), WriteCause::Unreadable, why};
    Replacement file(*this, name, access);
    return copyInto(from, file, narrowing, source.filePath(sourceName));
}

std::optional<WriteFailure> Folder::copy(QFile& source, const QString& name, Access access, Narrowing narrowing) const
{
    Replacement file(*this, name, access);
    return copyInto(source, file, narrowing, filePath(name));
}

std::optional<WriteFailure> Folder::moveOver(const QString& from, const QString& to) const
{
    if (const int error = injected(filePath(to)))
        return failureAt(to, error);
    if (!ok())
        return m_failure;
    if (::renameat(handle(), local(from).constData(), handle(), local(to).constData()) != 0)
        return failureAt(to, errno);
    return std::nullopt;
}

std::optional<WriteFailure> Folder::remove(const QString& name) const
{
    if (const int error = injected(filePath(name)))
        return failureAt(name, error);
    if (!ok())
        return m_failure;
    if (::unlinkat(handle(), local(name).constData(), 0) != 0 && errno != ENOENT)
        return failureAt(name, errno);
    return std::nullopt;
}

Claim Folder::claim(const QString& name, Access access, WriteFailure* failure) const
{
    if (!ok()) {
        if (failure && m_failure)
            *failure = *m_failure;
        return Claim::Failed;
    }
    const mode_t mode = modeFor(access);
    const int fd =
        ::openat(handle(), local(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
        // The umask may have taken bits the access asks for.
        struct stat made {};
        if (::fstat(fd, &made) == 0 && (made.st_mode & 0777) != mode)
            ::fchmod(fd, mode);
        ::close(fd);
        return Claim::Made;
    }
    const int error = errno;
    if (error == EEXIST)
        return Claim::Taken;
    if (failure)
        *failure = failureAt(name, error);
    return Claim::Failed;
}

void Folder::unclaim(const QString& name) const
{
    const std::optional<struct stat> seen = entry(name);
    if (seen && S_ISREG(seen->st_mode) && seen->st_size == 0)
        ::unlinkat(handle(), local(name).constData(), 0);
}

void setFailureSeam(std::function<int(const QString& path)> seam)
{
    g_seam = std::move(seam);
}

} // namespace FileWrite
