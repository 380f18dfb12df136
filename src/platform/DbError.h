#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/types.h>
#include <utility>

struct sqlite3;

// A failed statement, an unopenable file or a Null read where a value is
// required. Record operations let it reach their caller. Its text is the
// technical detail (the engine's words and the statement), for the log and
// support; what the person reads is worded from its cause (app/FailureText).
class DbError : public std::runtime_error
{
public:
    // What the person can be told about a failure of the database file.
    enum class Cause {
        Other,      // a statement the engine refused, a value the program cannot use
        DiskFull,   // the disk that holds the file is full
        ReadOnly,   // the file, or its folder, may not be written
        Removed,    // the file was moved or removed while it was open
        Busy,       // another PC held the file locked past the time waited
        DiskError,  // the disk or the network failed while reading or writing it
        CannotOpen, // the file, or its folder, cannot be reached
        Damaged,    // the file is damaged, or is not a database of this program
        Unreadable, // a stored value is not of its column's kind (a date that is no date, text where a number belongs)
        KeyUnreadable, // the database key's file is there but cannot be read by this user
        SideFileLink,  // a link stands where a working file of the database belongs (file())
        SideFileStranger, // a working file there is neither this login's nor of the database's group (file())
        NotReadable,      // this login may not read the file, or enter a folder on its way (file())
        FolderNotWritable, // this login may not write in the database's folder (file())
    };

    // Where a stored value that cannot be read sits, in the database's own
    // names: its column and table, and its row (the key column and the key)
    // when the reader holds it, so that the person is told which value it is.
    struct Place {
        QString table;
        QString column;
        QString keyColumn;
        QVariant key;
    };

    explicit DbError(const QString& message, Cause cause = Cause::Other, QString file = {})
        : std::runtime_error(message.toStdString()), m_cause(cause), m_file(std::move(file))
    {
    }
    QString message() const { return QString::fromStdString(what()); }
    Cause cause() const { return m_cause; }
    // The file or folder the cause is about, where it names one.
    const QString& file() const { return m_file; }
    const std::optional<Place>& place() const { return m_place; }

    // The failure the connection reports last, with detail as its text: the
    // cause from the engine's extended result code, and Removed when the file
    // is no longer where it was opened.
    static DbError fromConnection(sqlite3* db, const QString& detail);
    // The cause of an engine result code (primary or extended).
    static Cause causeOf(int resultCode);
    // A stored value that cannot be read as what it should be; detail names
    // the column and the statement.
    static DbError unreadable(const QString& detail) { return DbError(detail, Cause::Unreadable); }
    static DbError unreadable(const QString& detail, const Place& place)
    {
        DbError error(detail, Cause::Unreadable);
        error.m_place = place;
        return error;
    }

    // The engine's working files beside a database ("-journal", "-wal",
    // "-shm"): the path of one that is a link, or a second name of a file (a
    // hard link), or empty. In a folder another account may write, such a
    // link would take the pages of a save into a file of that account's, or
    // hand the database pages of its own.
    static QString linkBeside(const QString& databasePath);
    // Whether a working file seen so (not followed) is such a link.
    static bool isLinkBeside(const struct stat& seen);
    // The refusal of a write to a database with such a link beside it.
    static DbError sideFileLink(const QString& link);
    // The path of such a working file that is neither this login's nor of
    // the database's group, or empty: in a folder others may write, another
    // account's file there would be handed the pages of a save, or roll its
    // own pages into the database as the next read starts.
    static QString strangerBeside(const QString& databasePath);
    static DbError sideFileStranger(const QString& file);
    // Whether a working file of that owner and group beside the database at
    // databasePath (in the system's encoding) is such a stranger's.
    static bool isStrangers(uid_t owner, gid_t group, const QByteArray& databasePath);
    // The permission this login lacks to open or write the database at path
    // (read the file, enter a folder on its way, write in its folder), as
    // that cause naming what it lacks it for; nothing when none is missing.
    static std::optional<DbError> missingPermission(const QString& path, const QString& detail);

private:
    Cause m_cause;
    QString m_file;
    std::optional<Place> m_place;
};
