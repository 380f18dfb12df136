#pragma once

#include <QString>

class Database;

// The change journal (table dblog): at most one row per record, its latest
// change, kept until the online service acknowledges the record. The table
// name is always one of the program's own lower-case names.

// Journals "U" (saved) for the record.
void logUpdate(Database& db, const QString& tableName, qint32 key);
// Journals "D" (deleted) for the record, with the online key it had (0 for
// none): a copy of it the service sends before it has taken the removal is
// known by that key.
void logDelete(Database& db, const QString& tableName, qint32 key, qint32 serviceKey);
// Replaces the record's journal row by one of logType ("U", "D" or "I").
void writeDbLog(Database& db, const QString& logType, const QString& tableName, qint32 key, qint32 serviceKey = 0);
// Removes every journal row of the record.
void clearDbLog(Database& db, const QString& tableName, qint32 key);
// True when the journal holds a row: changes wait to be sent.
bool journalHasRows(Database& db);
