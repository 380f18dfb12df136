#pragma once

#include "app/Refusal.h"
#include "platform/DbError.h"
#include "records/Booking.h"
#include "records/Guest.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class AppContext;
class Database;
class SecurityAudit;

// The booking editor's writes on a booking's legs: cancelling the booking or
// one room, splitting a leg off into a booking of its own, and pricing the
// nights a stay gains. The first three are whole desk actions: each begins
// write-locked, finds what the editor showed still so, and otherwise throws a
// Refusal (or RecordGone) with nothing written. No widgets, no boxes.

// What Cancel Booking removed: its stay and the room of every leg, for the
// calendar to follow once the removal is committed.
struct CancelledBooking {
    // Either is invalid when the stored stay cannot be read.
    QDate arrival;
    QDate leaving;
    // The rooms whose legs went; roomsRead is false when a leg's room could not be read.
    QList<qint32> rooms;
    bool roomsRead = true;
};

// Removes the booking and its legs, keeping a copy of each row in the
// cancellation log and an audit line by audit's user and reason. A booking
// gone (cancelled on another PC), or no longer holding the leg guestID the
// editor shows (split off there), is refused with the one message.
CancelledBooking cancelBookingRows(Database& db, qint32 bookingID, qint32 guestID, SecurityAudit& audit);

// Inside the caller's write-locked transaction: the leg still stands on
// roomID of bookingID, as the editor shows it, or the one "changed on another
// PC" refusal. Moved or split off meanwhile, a write by what the window shows
// would land on another leg's room or booking.
void requireLegWhereShown(Database& db, qint32 guestID, qint32 bookingID, qint32 roomID);

// Removes the leg, still on roomID of bookingID as the editor showed it,
// kept in the cancellation log with an audit line naming roomName, while the
// booking keeps another leg.
void cancelLegRow(Database& db, qint32 bookingID, qint32 guestID, qint32 roomID, const QString& roomName,
                  SecurityAudit& audit);

// Why a booking (wholeBooking) or one room of it cannot be cancelled: an
// extra hangs on it, to be deleted first. Asked before and again under the
// cancel's lock.
Refusal extrasInTheWay(bool wholeBooking);

// The new booking ("P", no online key, made now) that Split Booking copied
// from the old one, and the leg it moved onto it.
struct SplitLeg {
    Booking booking;
    Guest leg;
};

// Moves the leg, with its nights, onto a copy of its booking. The leg must
// still be on roomID of bookingID, the booking still on arrival to leaving
// and left with another leg, and the room free of other bookings then.
SplitLeg splitLegOff(AppContext& context, qint32 bookingID, qint32 guestID, qint32 roomID, const QDate& arrival,
                     const QDate& leaving);

// After a stay moved from [oldArrival, oldLeaving) to [arrival, leaving):
// drops the nights it lost and prices, for every leg at its rate code and the
// rate sheet, the nights it gained; nights of the old stay keep their prices.
// An old stay that could not be read (an invalid date) is no guide: every
// night outside the new stay goes, and a leg's night of it is priced only
// where the leg has none stored. Inside the caller's transaction.
void rebuildDailyRates(Database& db, qint32 bookingID, qint32 rateSheetID, const QDate& oldArrival,
                       const QDate& oldLeaving, const QDate& arrival, const QDate& leaving);

// What pricing a restored leg's nights did. The rates window's OK rewrites
// every night of a booking without those of a room cancelled meanwhile, so
// a room restored after it finds nights of its stay without a price.
struct RestoredNights {
    int priced = 0;        // nights a rate priced again
    double total = 0;      // their sum, exact
    QList<QDate> unrated;  // nights no rate prices, stored at 0
    // What prices them (the leg's party or rate code, the booking's rate
    // sheet, a rate) cannot be read: none was written.
    std::optional<DbError> unread;
};

// Inside the caller's write-locked transaction, once leg guestID is back on
// bookingID: prices the nights of the booking's stay that the leg's room has
// none stored for, as Add Room prices a room's (the leg's rate code and
// party, the booking's rate sheet), and journals the booking. Nights still
// stored keep their prices. A booking not there, whose stay cannot be read,
// or Unavailable (which keeps no prices), gets none.
RestoredNights priceRestoredLeg(Database& db, qint32 bookingID, qint32 guestID);
