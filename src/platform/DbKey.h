#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

// The database password: one setting for every database file of the
// installation, never in the source and never in qvconfig.ini (users are shown
// that file). It comes from the environment variable DESKVEL_DB_KEY or else
// from the file "qvdbkey" in the program folder, which only its owner should
// be able to read. Empty means plain, unencrypted files.
//
// A key given in the environment is taken out of it as soon as it is read and
// held in memory from then on, so no program this one starts (a document's
// viewer, the remote-support program) is handed it; its bytes are wiped where
// the system put them as the process started, so that no program of the
// account reads them in /proc/<pid>/environ either.
namespace DbKey {

// Throws DbError (KeyUnreadable) when the key file is there but this user
// cannot read it.
QByteArray get();
// Reads the environment now: the program's first step, before any other
// thread or program is started.
void takeFromEnvironment();
// The environment for a restart of this very program (after an upgrade):
// this one's, with the key put back where it was given, so that the new
// program opens the same files.
QProcessEnvironment ownRestartEnvironment();
// Forgets a key taken from the environment, for a test that gives another.
void forget();

} // namespace DbKey
