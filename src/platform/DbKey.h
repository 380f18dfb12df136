#pragma once

#include <QByteArray>

// The database password: one setting for every database file of the
// installation, never in the source and never in qvconfig.ini (users are shown
// that file). It comes from the environment variable DESKVEL_DB_KEY or else
// from the file "qvdbkey" in the program folder, which only its owner should
// be able to read. Empty means plain, unencrypted files.
namespace DbKey {

QByteArray get();

} // namespace DbKey
