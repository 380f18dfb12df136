#pragma once

#include "platform/PlainFile.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/types.h>

// Why a file the program writes for the person (a report, a document, a
// letter, a backup copy) could not be written, as the system gave it, in
// kinds the person can act on. The words for them are the application's
// (app/FailureText), in the chosen language.
enum class WriteCause {
    NoSpace,         // the disk, or the user's share of it, is full
    ReadOnly,        // the disk or share is mounted read-only
    NoPermission,    // the folder or file may not be written by this user
    Gone,            // the folder was removed, or its disk or share is not there
    InTheWay,        // a file stands where a folder of the path should be, or a folder where the file should
    LinkInTheWay,    // a link another account could change stands where the folder should be: not followed
    Unreadable,      // the file being copied could not be read
    StrangersFolder, // the folder is another ordinary account's, of a group that is neither this login's nor the desk's
    Other,           // systemText says why
};

// Who else could change a link that is not followed (LinkInTheWay).
enum class LinkChanger {
    Nobody,
    LinkOwner,    // the link is another account's
    FolderOwner,  // the folder that holds it is another account's
    GroupMembers, // other members of the folder's group may write in it
    AccessList,   // the folder's access list lets further accounts or groups write in it
    AnyAccount,   // every account may write in the folder
};

struct WriteFailure {
    QString path; // the file or folder that was to be written
    WriteCause cause = WriteCause::Other;
    QString systemText; // the system's own words, for the log and support
    // LinkInTheWay: who could change the link, and the account or group
    // concerned; StrangersFolder: the folder's owner and group. Named as the
    // system names them, else by number.
    LinkChanger changer = LinkChanger::Nobody;
    QString account = {};
    QString group = {};
};

// A write failure leaving a function that reports by exceptions.
class WriteFailed : public std::runtime_error
{
public:
    explicit WriteFailed(WriteFailure failure);
    WriteFailure failure;
};

// Writing files so that nothing half-written is ever left under a file's
// name: each new file is written beside its target under a temporary name,
// flushed to the disk and only then renamed over the target, which holds the
// old bytes or all of the new ones. Every failure is told as a WriteFailure.
//
// A temporary name is ".~", the target's name, a mark of this PC, six random
// characters and ".part"; nobody can guess it, so nobody can take it first.
// The writer holds a lock on its temporary file while it lives. Every new
// temporary file first clears its folder of those of the same target left
// by a writer that died (only those: the person's own files there may be
// named alike): one of this PC whose lock can be taken, one of another PC (or
// of an earlier version of the program) only when its lock can be taken and
// it has not been written to for a day, since a lock taken on another PC may
// not be seen through a shared folder.
namespace FileWrite
{

// What a new file may be, whatever the umask. A file that replaces another
// is never wider than the one it replaces (a settings file or database the
// desk closed to the group stays so), and keeps its group.
enum class Access {
    Shared,    // read and write for the owner and the group (0660): the desk group's
    OwnerOnly, // nobody else on the machine reads it (0600)
    Program,   // as Shared, and a program that may be started (0770)
};

// Whether a copy is also kept no wider than the file it is copied from (a
// copy of a database stays as closed as the database).
enum class Narrowing { None, ToSource };

// From here on what the process makes (files, folders, SQLite's and Qt's
// files too) is the desk group's and closed to every other account, whatever
// the umask was: the umask neither widens nor narrows what the group gets,
// so files asked for as 0666 are 0660 and folders 0770, and desk logins of
// one group share the diary. The modes of what exists already stay as they
// are. Called once at the start, before any thread.
void keepFromOthers();

// The kind of a failed call's errno.
WriteCause causeOf(int systemError);
WriteFailure failureOf(const QString& path, int systemError);

// What claiming a name found (claim()).
enum class Claim { Made, Taken, Failed };

// A folder opened once; everything done in it afterwards (a file read,
// written, copied, renamed or removed, a dead writer's temporary file swept)
// is done through that handle, so it happens in this folder even when its
// path is made to lead elsewhere meanwhile (a link put in its place by
// another login of a shared program folder). The folder, and every folder on
// the way to it, is opened only to be searched (O_PATH): a parent this login
// may enter but not list is no obstacle, and listing is asked for only where
// the folder is listed (names(), the sweep of dead writers' files).
//
// A link is followed only where no other account could have put it there or
// changed it: one of this account's (or the system's) in a folder of this
// account's (or the system's) that no other account may write in, or that
// keeps each name its owner's (sticky, as /tmp). A folder the group may write
// in counts as one other accounts may write in unless the group has no member
// but this login (SharedFolder::groupHasOtherMembers: the group of its own a
// login alone has), and one with an access list naming further accounts or
// groups counts so too. So a linked program folder, or a link the person made
// in a folder of their own (the program folder it made 0770 of its own
// group), is followed; a link in a folder the desk logins share never is: a
// folder of that name is refused as LinkInTheWay, naming who could change it,
// a file to read as nothing there.
class Folder
{
public:
    // Not open, and no failure: nothing was asked of it.
    Folder() = default;
    // The folder at path, as it is.
    explicit Folder(const QString& path);
    // The folder at path, made first when missing (and any of its missing
    // parents unless withParents is false, then a missing parent fails as Gone).
    static Folder make(const QString& path, bool withParents = true);

    bool ok() const { return m_handle != nullptr; }
    const std::optional<WriteFailure>& failure() const { return m_failure; }
    const QString& path() const { return m_path; }
    QString filePath(const QString& name) const;
    // The descriptor, for the platform's own calls (-1 when not open).
    int handle() const;

    // What stands under name, a link not followed; nothing when nothing is there.
    std::optional<struct stat> entry(const QString& name) const;
    // The refusal (LinkInTheWay, naming who could change it) of the link
    // under name when it is one this folder does not follow; nothing for a
    // link it follows or anything else.
    std::optional<WriteFailure> linkRefusal(const QString& name) const;
    // The same for a link or a second name of a file (a hard link) under
    // name, as a database's working file, which is opened through neither:
    // who could change it, where another account could.
    std::optional<WriteFailure> sideFileRefusal(const QString& name) const;
    // The names in it, "." and ".." left out.
    QStringList names() const;
    // Opens name for reading (PlainFile::openToRead): only a regular file,
    // never waited for; a link followed only as above.
    PlainFile::Found openToRead(QFile& file, const QString& name, QString* errorText = nullptr) const;
    // bytes as the whole new content of name (see Replacement).
    std::optional<WriteFailure> replace(const QString& name, const QByteArray& bytes,
                                        Access access = Access::Shared) const;
    // A copy of sourceName in source as the new content of name here (see copy()).
    std::optional<WriteFailure> copy(const Folder& source, const QString& sourceName, const QString& name,
                                     Access access = Access::Shared, Narrowing narrowing = Narrowing::None) const;
    // The same from a file opened already (openToRead), read from where it stands.
    std::optional<WriteFailure> copy(QFile& source, const QString& name, Access access = Access::Shared,
                                     Narrowing narrowing = Narrowing::None) const;
    // Renames from over to, both in this folder, in one step.
    std::optional<WriteFailure> moveOver(const QString& from, const QString& to) const;
    // Removes the file (or link, or anything but a folder) named; nothing
    // there is no failure. Never what a link leads to.
    std::optional<WriteFailure> remove(const QString& name) const;
    // As FileWrite::claim, in this folder.
    Claim claim(const QString& name, Access access, WriteFailure* failure) const;
    // Gives back a name claimed here, while its file is still empty, as claim
    // took it (asks no seam).
    void unclaim(const QString& name) const;

private:
    struct Handle;
    bool followsLink(const QString& name) const;
    WriteFailure failureAt(const QString& name, int systemError) const;

    QString m_path;
    std::shared_ptr<const Handle> m_handle;
    std::optional<WriteFailure> m_failure;
};

// One new file for target, written piece by piece. A replacement destroyed
// before commit, or whose write or commit failed, removes its temporary file.
// Its temporary file is made, renamed and removed through one handle on the
// target's folder (Folder), so all of it happens in that one folder.
class Replacement
{
public:
    explicit Replacement(const QString& target, Access access = Access::Shared);
    Replacement(const Folder& folder, const QString& name, Access access = Access::Shared);
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // False once anything failed; failure() says what.
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // Gives the new file these permissions instead of those of its access.
    bool setPermissions(QFileDevice::Permissions permissions);
    // Takes from the new file every permission the file at path (a link
    // followed) lacks; nothing when nothing is there. Where the new file's
    // group is not the source's, the group keeps only what the source allows
    // every account: the copy is read by nobody who could not read the source.
    void noWiderThan(const QString& path);
    void noWiderThan(const struct stat& source);
    // Flushes the file to the disk and renames it over the target.
    bool commit();
    // Records a failure of the code that was filling the file (said of the
    // target when its path is empty); the temporary file goes.
    void fail(WriteFailure failure);

    bool ok() const { return !m_failure; }
    const std::optional<WriteFailure>& failure() const { return m_failure; }

private:
    Replacement(const Folder& folder, const QString& name, const QString& target, Access access);
    void start(Access access);
    void failWith(int systemError);
    void discard();
    void narrowTo(mode_t mode);

    Folder m_folder;
    QString m_name;
    QString m_target;
    QString m_temp; // its name in the folder
    int m_fd = -1;
    std::optional<WriteFailure> m_failure;
};

// A file for a library that writes only by name (SQLite's page copy of a
// backup), in this user's own folder on the disk, scratchFolder(), which no
// other account may enter, so nobody can put a link under its name. Named and
// locked as a Replacement's temporary file, it goes when destroyed, with any
// files SQLite kept beside it; what a killed run left there goes with the next
// scratch file or clearScratch().
class ScratchFile
{
public:
    // name: what the file holds ("copy.db"), in its temporary name.
    explicit ScratchFile(const QString& name);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    bool ok() const { return !m_failure; }
    const std::optional<WriteFailure>& failure() const { return m_failure; }
    // Empty when it could not be made.
    const QString& path() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
    std::optional<WriteFailure> m_failure;
};

// The folder of scratch files: DeskVel in the user's cache folder, made open
// to this user alone.
QString scratchFolder();
// Makes scratchFolder() when it is missing and checks that it is a folder of
// this user's that nobody else may enter; the failure when it is not.
std::optional<WriteFailure> makeScratchFolder();
// Takes away what killed runs left in scratchFolder(), when it is there.
void clearScratch();

// bytes as the whole new content of path.
std::optional<WriteFailure> replace(const QString& path, const QByteArray& bytes, Access access = Access::Shared);
// A copy of the file from (a Qt resource too) as the new content of to. Only
// a regular file is copied, opened without waiting and through a link only
// where Folder follows one: anything else under its name (a pipe or a link
// another account put there) fails as Unreadable. With Narrowing::ToSource
// the copy is no wider open than the file as it was opened (noWiderThan).
std::optional<WriteFailure> copy(const QString& from, const QString& to, Access access = Access::Shared,
                                 Narrowing narrowing = Narrowing::None);
// Makes the folder, and any of its parents that are missing unless
// withParents is false (then a missing parent fails as Gone). One there
// already is used as it is, unless it is strangersFolder().
std::optional<WriteFailure> makeFolder(const QString& path, bool withParents = true);
// The refusal of a folder that another ordinary account owns and whose group
// is neither this login's nor a database's it opened (SharedFolder::groupIsOurs),
// naming its owner and group; nothing for any other. A folder of this
// login's is never refused, one of root's only where it hands its group to
// what is made in it (setgid) and this login is not of that group: a reports folder
// root opened to all, a backup folder root made 1777, or 2770 of a group of
// this login's is used, as is one of another desk login's of the desk's group.
std::optional<WriteFailure> strangersFolder(const QString& path);
// Claims path as a new, empty file of the access's mode, so that no other
// writer takes its name: Made, Taken when a file of that name is there
// already, else Failed with failure saying why.
Claim claim(const QString& path, Access access, WriteFailure* failure);
// Moves a file over another in one step (no room on the disk needed).
std::optional<WriteFailure> moveOver(const QString& from, const QString& to);
// Removes the folder at path with all it holds, never through a link: a link,
// wherever it stands (under the folder's own name too), and one put in a
// folder's place while the removal runs, goes itself and nothing it leads to.
// Nothing at path is no failure.
std::optional<WriteFailure> removeFolder(const QString& path);

// Tests: while set, every write (as it commits), new folder, move and
// removal above (a Folder's too), and every entry a folder's removal takes
// (just before it is removed, or a folder entered), asks the seam with its
// path and fails with the errno it gives (0: goes on). A write so failed has
// put its bytes in its temporary file first.
// nullptr removes it.
void setFailureSeam(std::function<int(const QString& path)> seam);

} // namespace FileWrite
