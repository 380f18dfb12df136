#include "platform/DbError.h"

#include <QFile>
#include <sys/stat.h>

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
    // A working file the engine could not open because a link stands in its
    // place (the connection never opens one through a link).
    if (!path.isEmpty() && (cause == Cause::CannotOpen || cause == Cause::DiskError || cause == Cause::ReadOnly)) {
        const QString link = linkBeside(path);
        if (!link.isEmpty())
            return DbError(detail, Cause::SideFileLink, link);
    }
    // A file moved away or removed under a statement that the engine did not
    // catch as such (a failed read, a journal that cannot be made).
    if ((cause == Cause::ReadOnly || cause == Cause::DiskError) && !path.isEmpty() && !QFile::exists(path))
        cause = Cause::Removed;
    return DbError(detail, cause);
}

QString DbError::linkBeside(const QString& databasePath)
{
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const QString side = databasePath + QLatin1String(suffix);
        struct stat seen {};
        if (::lstat(QFile::encodeName(side).constData(), &seen) == 0 && S_ISLNK(seen.st_mode))
            return side;
    }
    return {};
}

DbError DbError::sideFileLink(const QString& link)
{
    return DbError(QStringLiteral("%1 is a link: nothing is written through it").arg(link), Cause::SideFileLink,
                   link);
}
