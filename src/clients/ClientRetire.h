#pragma once

#include <QString>

class Database;

// Moves every booking, booked room (guest and second guest), account and
// ledger row of oldKey to newKey through the record classes, marks the old
// client retired and writes the audit row signed by userName: all in one
// write-locked transaction, journal rows included. The old client's extra
// fields stay. An old client no longer there or active, or a replacement that
// no longer exists or has been retired (each possible from another PC),
// throws a Refusal with nothing changed.
void retireClient(Database& db, const QString& userName, qint32 oldKey, qint32 newKey);

// "key - name" for an individual, "key - company phone" for anyone else;
// empty text when there is no such client.
QString describeClient(Database& db, qint32 key, bool* found = nullptr);
