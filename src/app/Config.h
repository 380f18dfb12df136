#pragma once

#include <QString>

// The per-PC settings file qvconfig.ini in the program folder, section Param.

// The value of key, or defaultValue when the key is absent; at most 254 characters.
QString readConfig(const QString& key, const QString& defaultValue);
// What becomes of a setting the file cannot take now.
enum class IfNotStored {
    // A setting the person set: the settings folder's turn is waited for
    // (IniFile::turnWait), and when another login or PC keeps it past that, a
    // box names the folder.
    Tell,
    // The program's own bookkeeping (LastSynch, LastUser),
    // written unasked every few seconds or at each log-in: the turn is taken
    // only when free, never waited for. A value the file did not take is kept
    // in memory for that file, read back by readConfig in this process (so
    // the timer's rules count from this program's last run) and stored at the
    // next write or storeKeptConfig that gets the turn; only the log says so.
    Keep,
    // A default written back where the file holds none (AutoSynch's "Y"):
    // the turn taken only when free, as Keep, but a value the file did not
    // take is not kept: the next write tries again, and one the person puts in
    // the file meanwhile is never read past nor written over.
    Retry,
};

// Creates the file, section or key as needed; any other failed write is silent.
// A box names the setting by words, those of the window where the person
// knows it ("the language"), else by its key.
void writeConfig(const QString& key, const QString& value, IfNotStored ifNotStored = IfNotStored::Tell,
                 const QString& words = {});
// Stores what IfNotStored::Keep kept for the program folder's settings file,
// where its turn is free now; never waits.
void storeKeptConfig();
// Drops what is kept for the program folder's settings file unstored (a
// test's program folder that goes).
void forgetKeptConfig();

// Path of database n (0 = key "Database", n = key "Database<n>"); empty when
// database n > 0 is not configured. Writes the default for database 0.
QString getDatabasePath(int n);
// Display name of database n > 0 (the text between the braces); empty, after
// a message, when the entry has no braces.
QString getDatabaseName(int n);
bool hasSecondDatabase();
// The backup folder; writes the default when the key is empty.
QString getBackupDir();
