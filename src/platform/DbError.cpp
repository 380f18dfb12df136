#include "platform/DbError.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlcipher/sqlite3.h>

DbError::Cause DbError::causeOf(int resultCode)
{
    if (resultCode == SQLITE_READONLY_DBMOVED)
        return Cause::Removed;
    switch (resultCode & 0xff) {
    case SQLITE_FULL:
        return Cause::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return Cause::ReadOnly;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Cause::Busy;
    case SQLITE_IOERR:
        return Cause::DiskError;
    case SQLITE_CANTOPEN:
        return Cause::CannotOpen;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Cause::Damaged;
    default:
        return Cause::Other;
    }
}

DbError DbError::fromConnection(sqlite3* db, const QString& detail)
{
    Cause cause = causeOf(sqlite3_extended_errcode(db));
    const char* file = sqlite3_db_filename(db, "main");
    const QString path = file ? QString::fromUtf8(file) : QString();
    // A working file the engine could not open because a link, or another
    // account's file, stands in its place (the connection opens neither).
    if (!path.isEmpty() && (cause == Cause::CannotOpen || cause == Cause::DiskError || cause == Cause::ReadOnly)) {
        const QString link = linkBeside(path);
        if (!link.isEmpty())
            return DbError(detail, Cause::SideFileLink, link);
        const QString stranger = strangerBeside(path);
        if (!stranger.isEmpty())
            return DbError(detail, Cause::SideFileStranger, stranger);
    }
    // A file moved away or removed under a statement that the engine did not
    // catch as such (a failed read, a journal that cannot be made).
    if ((cause == Cause::ReadOnly || cause == Cause::DiskError) && !path.isEmpty() && !QFile::exists(path))
        cause = Cause::Removed;
    // Told as the permission it lacks, not as a file out of reach.
    if (!path.isEmpty() && (cause == Cause::CannotOpen || cause == Cause::ReadOnly))
        if (std::optional<DbError> denied = missingPermission(path, detail))
            return *denied;
    return DbError(detail, cause);
}

bool DbError::isLinkBeside(const struct stat& seen)
{
    return S_ISLNK(seen.st_mode) || (S_ISREG(seen.st_mode) && seen.st_nlink > 1);
}

QString DbError::linkBeside(const QString& databasePath)
{
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const QString side = databasePath + QLatin1String(suffix);
        struct stat seen {};
        if (::lstat(QFile::encodeName(side).constData(), &seen) == 0 && isLinkBeside(seen))
            return side;
    }
    return {};
}

DbError DbError::sideFileLink(const QString& link)
{
    return DbError(QStringLiteral("%1 is a link: nothing is written through it").arg(link), Cause::SideFileLink,
                   link);
}

bool DbError::isStrangers(uid_t owner, gid_t group, const QByteArray& databasePath)
{
    if (owner == ::geteuid())
        return false;
    // The engine gives its working files the database's mode; a folder of
    // the desk's hands them its group.
    struct stat database {};
    return ::stat(databasePath.constData(), &database) != 0 || group != database.st_gid;
}

QString DbError::strangerBeside(const QString& databasePath)
{
    const QByteArray database = QFile::encodeName(databasePath);
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        struct stat seen {};
        if (::lstat((database + suffix).constData(), &seen) == 0 && !isLinkBeside(seen) &&
            isStrangers(seen.st_uid, seen.st_gid, database))
            return databasePath + QLatin1String(suffix);
    }
    return {};
}

DbError DbError::sideFileStranger(const QString& file)
{
    return DbError(QStringLiteral("%1 is another account's, outside the database's group: nothing is written to it "
                                  "or read from it")
                       .arg(file),
                   Cause::SideFileStranger, file);
}

std::optional<DbError> DbError::missingPermission(const QString& path, const QString& detail)
{
    const auto lacks = [](const QByteArray& at, int what) {
        return ::faccessat(AT_FDCWD, at.constData(), what, AT_EACCESS) != 0 && errno == EACCES;
    };
    const QFileInfo file(path);
    // A folder on the way that may not be entered: the first one, from the top.
    const QStringList parts = file.absolutePath().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString folder;
    for (const QString& part : parts) {
        folder += QLatin1Char('/') + part;
        if (lacks(QFile::encodeName(folder), X_OK))
            return DbError(detail, Cause::NotReadable, folder);
    }
    const QByteArray at = QFile::encodeName(file.absoluteFilePath());
    struct stat seen {};
    if (::stat(at.constData(), &seen) != 0)
        return std::nullopt;
    if (lacks(at, R_OK))
        return DbError(detail, Cause::NotReadable, file.absoluteFilePath());
    // A file it may not write is told as read-only, whatever its folder.
    if (lacks(at, W_OK))
        return std::nullopt;
    // Its working files are made beside it as it saves.
    if (lacks(QFile::encodeName(file.absolutePath()), W_OK))
        return DbError(detail, Cause::FolderNotWritable, file.absolutePath());
    return std::nullopt;
}
