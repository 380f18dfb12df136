#pragma once

#include <QString>

class Database;
class Recordset;

// A user group of the establishment and the five rights it grants. Written
// only by the setup download, which replaces the whole table; not journaled.
class QVGroup {
public:
    qint32 GroupID = 0;
    QString GroupName;
    bool CancelBooking = false;
    bool CancelRoom = false;
    bool RunReports = false;
    bool ExtrasDelete = false;
    bool PaymentsDelete = false;

    // Removes every row.
    static void remove(Database& db);
    // Appends one row from the members.
    void update(Database& db) const;
    // False, members unchanged, when there is no group with that id.
    bool fetch(Database& db, qint32 groupID);
    // Copies the name and the rights; GroupID stays as it is.
    void fillFields(const Recordset& rs);
};
