#include "platform/DbError.h"

#include <QFile>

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
    // A file moved away or removed under a statement that the engine did not
    // catch as such (a failed read, a journal that cannot be made).
    if (cause == Cause::ReadOnly || cause == Cause::DiskError) {
        const char* file = sqlite3_db_filename(db, "main");
        if (file && *file && !QFile::exists(QString::fromUtf8(file)))
            cause = Cause::Removed;
    }
    return DbError(detail, cause);
}
