#pragma once

#include <QString>
#include <QStringList>
#include <sys/types.h>
#include <vector>

// Desk logins of one PC played by a test: this test program started again,
// running one of its tests, as another account (numeric ids set by setpriv,
// no entry in /etc/passwd needed) with the umask 022 of a usual login, as a
// person logged in there starts the program. Each account has a group of its
// own, as Debian gives it, and the desk's group beside it. Only root can
// start a program as another account.
namespace DeskLogin
{

struct Account {
    uid_t user;
    gid_t ownGroup;
    bool ofTheDesk = true; // has the desk's group beside its own
};

inline constexpr gid_t deskGroup = 64300;
inline constexpr Account first{64301, 64301};
inline constexpr Account second{64302, 64302};
// An account of the PC outside the desk's group.
inline constexpr Account outsider{64303, 64303, false};
// A login alone on its PC, as most desks are: its own group and no other.
inline constexpr Account alone{64304, 64304, false};

// Why the logins cannot be played here (not root, setpriv missing), or empty.
QString unavailable();

// Runs the test named (Suite.Name) of this program as account, its role and
// path in the environment; true when that test passed. What it printed goes
// to output.
bool run(const Account& account, const char* test, const QString& role, const QString& path, QString* output);

// Several such runs started at one moment, as logins at work together; true
// when every one passed. What each printed goes to output, one after another.
struct Run {
    Account account;
    const char* test;
    QString role;
    QString path;
};
bool runTogether(const std::vector<Run>& runs, QString* output);
// In a run of runTogether(): waits (half a minute at most) until every role
// named has come this far, each leaving a hidden mark in folder, so that what
// follows runs at one moment in all of them.
void meet(const QString& folder, const QStringList& roles);

// In a test started by run(): its role (empty in the test program's own
// run) and path.
QString role();
QString path();

// Gives path to owner and group (root's tests set up what a login made).
bool giveTo(const QString& path, uid_t owner, gid_t group, mode_t mode);

} // namespace DeskLogin
