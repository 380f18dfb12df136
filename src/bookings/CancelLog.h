#pragma once

#include <QString>

class Database;
class Recordset;

// The cancellation log: a copy of a booking or booked-room row kept in
// bookingdel or guestdel before the row is deleted, so it can be restored
// under its old key. For now only the copy that deletions need.
class CancelLog {
public:
    // Copies the row rs is on ("B": a booking row into bookingdel, anything
    // else: a guest row into guestdel), replacing an earlier copy of the same
    // row, with the deletion time and user. Neither deletes the row nor journals.
    static void deleteRecord(Database& db, const Recordset& rs, const QString& kind, const QString& user);
};
