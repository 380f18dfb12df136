#pragma once

#include <QString>

class Database;
class Recordset;

// The cancellation log: a copy of a booking or booked-room row kept in
// bookingdel or guestdel before the row is deleted, so it can be restored
// under its old keys. The log is local: nothing written to it is journaled.
class CancelLog {
public:
    // Copies the row rs is on ("B": a booking row into bookingdel, anything
    // else: a guest row into guestdel), replacing an earlier copy of the same
    // row, with the deletion time and user. A Null is copied as Null. Neither
    // deletes the row nor journals.
    static void deleteRecord(Database& db, const Recordset& rs, const QString& kind, const QString& user);

    // Puts the copied booking (guest row) back under its old keys and journals
    // it as changed, so a pending deletion becomes an update. The copy stays;
    // the caller removes it. False, and nothing written, when there is no copy.
    static bool restoreBooking(Database& db, qint32 BBBookingID);
    static bool restoreGuest(Database& db, qint32 BBGuestID);
};
