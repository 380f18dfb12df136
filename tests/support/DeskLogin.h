#pragma once

#include <QString>
#include <sys/types.h>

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
};

inline constexpr gid_t deskGroup = 64300;
inline constexpr Account first{64301, 64301};
inline constexpr Account second{64302, 64302};
// An account of the PC outside the desk's group.
inline constexpr Account outsider{64303, 64303};

// Why the logins cannot be played here (not root, setpriv missing), or empty.
QString unavailable();

// Runs the test named (Suite.Name) of this program as account, its role and
// path in the environment; true when that test passed. What it printed goes
// to output.
bool run(const Account& account, const char* test, const QString& role, const QString& path, QString* output);

// In a test started by run(): its role (empty in the test program's own
// run) and path.
QString role();
QString path();

// Gives path to owner and group (root's tests set up what a login made).
bool giveTo(const QString& path, uid_t owner, gid_t group, mode_t mode);

} // namespace DeskLogin
