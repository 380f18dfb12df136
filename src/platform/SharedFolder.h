#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <sys/types.h>

namespace FileWrite
{
class Folder;
}

// A folder several desk logins of a PC (or several PCs) work in at once: the
// program folder with the settings, the backup folder with its rotating copies.
namespace SharedFolder
{

// Whether what another account left in such a folder may be used as it is:
// a file or folder whose group is this login's own (effective) group or that
// of a database file the process opened (the desk's), as what the program
// makes there is. Any other group is a stranger's: files written into its
// folder would take that group, and its working files could be read by it.
bool groupIsOurs(gid_t group);
// Database::open and create record the group of the file they open.
void addDatabaseGroup(gid_t group);
// Whether this login is of the group: its own (effective) group or one the
// system gave it beside (the desk's, where it is not the database's).
bool loginIsOfGroup(gid_t group);

// Whether an account other than this login (root aside) may be of the group,
// so that a folder the group may write in is one another account may write
// in. A group whose only member is this login is not (the group of its own
// that Debian gives each login): it is this login's own group, and the
// account database names no other member, neither one that has it as its own
// group nor one listed in it. Any other group (the desk's, one the account
// database does not know) is taken to have other members.
bool groupHasOtherMembers(gid_t group);

// The account or group as the system names it, else its number.
QString accountName(uid_t account);
QString groupName(gid_t group);

// One login's turn at files that are read, changed and renamed over (the
// settings, the rotation of the backup copies), so that two at once lose
// nothing: an advisory lock (flock) on the hidden file ".deskvel.lock" of the
// folder, made the desk group's (0660) when missing, never through a link.
// Waits at most `wait` (zero: taken only when free, no wait), never for ever,
// and a wait past `shownAfter` is shown as it lasts (Ui::WaitingLine: the busy
// pointer and a line naming the folder, in the words setWaitingWords gave). The lock is the open file's: a holder
// that ends, or is killed, lets go of it with its last descriptor, so a lock
// file a dead login left is taken over as it is and never removed. A lock
// file that cannot be made or opened (a read-only folder, a share without
// locks, a link or a pipe in its place, another login's file closed to this
// one) leaves the caller to go on without it, as before there was one.
class Lock
{
public:
    enum class State {
        Held,        // this login's turn, until the Lock goes
        Busy,        // another holder kept it past the wait
        Unavailable, // no lock file to be had; see above
    };

    Lock(const QString& folder, std::chrono::milliseconds wait);
    // The same in a folder opened already, its lock file made and opened
    // through that handle.
    Lock(const FileWrite::Folder& folder, std::chrono::milliseconds wait);
    ~Lock();
    // How long a wait goes by before it is shown.
    static constexpr std::chrono::milliseconds shownAfter{1000};

    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    State state() const { return m_state; }

    static QString fileName();

private:
    int m_fd = -1;
    State m_state = State::Unavailable;
};

// The line shown while a wait for a folder's lock lasts, naming the folder
// and the seconds it is waited for at most; the application gives its words
// in the chosen language (English until then).
using WaitingWords = std::function<QString(const QString& folder, int seconds)>;
void setWaitingWords(WaitingWords words);

} // namespace SharedFolder
