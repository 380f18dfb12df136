#pragma once

#include "records/KeyHandBack.h"

#include <QString>

class Database;
class Recordset;

// A typed extra field of a client (further phones, identity number,
// nationality...). Journaled as "clientextra".
class ClientExtra {
public:
    qint32 BBClientExtraID = 0;
    qint32 ClientExtraID = 0;
    qint32 BBClientID = 0;
    QString FieldType;   // "P", "F", "C", "I", "N", "O", "T" or "S"
    QString FieldValue;

    // Saves the row and journals it; a new field gets its key in BBClientExtraID.
    void update(Database& db);
    // False, members unchanged, when there is no such field.
    bool fetch(Database& db, qint32 key);
    void fillFields(const Recordset& rs);
    // Deletes the field with that key and journals "D".
    static void remove(Database& db, qint32 key);
    // Deletes every field of the client, each with its own "D" journal row.
    static void deleteForClient(Database& db, qint32 clientKey);

private:
    KeyHandBack m_keyHandBack;
};
