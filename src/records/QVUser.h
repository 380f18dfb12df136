#pragma once

#include <QString>

class Database;
class Recordset;

// A user who may log in. Written only by the setup download, which replaces
// the whole table; not journaled. The password is kept as a salted hash.
class QVUser {
public:
    qint32 UserID = 0;
    QString UserName;
    // As stored: a hash (see PasswordHash), or a value written in the clear
    // by an earlier version of the program.
    QString Password;
    qint32 GroupID = 0;

    // Removes every row.
    static void remove(Database& db);
    // Appends one row from the members, the password hashed on the way in.
    void update(Database& db) const;
    // False, members unchanged, when there is no user with that id.
    bool fetch(Database& db, qint32 userID);
    void fillFields(const Recordset& rs);
};
