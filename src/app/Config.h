#pragma once

#include <QString>

// The per-PC settings file qvconfig.ini in the program folder, section Param.

// The value of key, or defaultValue when the key is absent; at most 254 characters.
QString readConfig(const QString& key, const QString& defaultValue);
// What becomes of a setting that another login or PC keeps from being
// stored, having the settings folder's turn past the wait: said in a box, or
// only written to the log, for the synchronisation's own bookkeeping, which
// runs unasked every few seconds and loses nothing the person set.
enum class IfNotStored { Tell, Log };

// Creates the file, section or key as needed; any other failed write is silent.
// A box names the setting by words, those of the window where the person
// knows it ("the language"), else by its key.
void writeConfig(const QString& key, const QString& value, IfNotStored ifNotStored = IfNotStored::Tell,
                 const QString& words = {});

// Path of database n (0 = key "Database", n = key "Database<n>"); empty when
// database n > 0 is not configured. Writes the default for database 0.
QString getDatabasePath(int n);
// Display name of database n > 0 (the text between the braces); empty, after
// a message, when the entry has no braces.
QString getDatabaseName(int n);
bool hasSecondDatabase();
// The backup folder; writes the default when the key is empty.
QString getBackupDir();
