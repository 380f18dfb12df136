#pragma once

#include "platform/Database.h"

#include <QDate>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

// Opens the database file with the installation's database password, and
// brings a file made by an earlier version up to date. On failure shows
// "Could not open database (path)" with the cause, and ends the process.
std::unique_ptr<Database> openDatabase(const QString& path);
// The same, answering nullptr after the message where there is a database to
// stay on; whatFollows says so after the cause.
std::unique_ptr<Database> openDatabaseOrTell(const QString& path, const QString& whatFollows = {});

// Copies the file of database n (the open one or not) through a connection
// of its own (Database::backupTo), so a copy taken while it is in use is
// consistent and costs no connection its lock on the file.
// Rotating copies 1 (newest) to 4, the copy of the month, and the templates,
// in the backup folder. Switched off by NoBackup=Y. A copy that cannot be
// made (no space, a read-only folder, a backup folder on a drive that is not
// there) ends the copies of the database where it failed, leaving the
// earlier ones as they were; a template that cannot be copied ends nothing.
// The copies are made in one login's turn at the backup folder, waited for
// backupTurnWait at most (shown past a second): when another login or PC
// keeps the turn longer, no copy is made and the answer says so.
// Nothing is shown: the answer is the failure with its cause, in the chosen
// language, for the caller to tell (a notice of the main window), or nothing
// when every copy was made.
std::optional<QString> backupDatabase(int n);
inline constexpr std::chrono::seconds backupTurnWait{5};

// The busy pointer; see Ui::setHourglass.
void setHourglass(bool busy);

// Names of the copies of database n.
QString rotatingBackupName(int n, int i);
QString monthlyBackupName(int n, const QDate& day);
