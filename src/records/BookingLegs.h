#pragma once

#include "platform/Recordset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

// The legs of a booking (its guest rows, one booked room each) and what hangs
// on them, read as the booking editor needs them: which leg stands on a room,
// what rooms the others take, whether any of them has extras, and the other
// bookings that share the booking's account.

// The key of the booking's first leg (lowest key) on the room; 0 when the
// booking is not there or has no leg on that room.
qint32 legOnRoom(Database& db, qint32 bookingID, qint32 roomID);

// What the main window says of a booked room: the client of the booking's
// first leg on it (blank fields without one), the leg's party, and the
// booking's notes and source.
struct LegSummary {
    QString title, firstName, surname, company, phone;
    // Nothing when a count cannot be read (see ListCells).
    std::optional<int> adults;
    std::optional<int> children;
    QString notes, source;
};
// Nothing when the booking is not there or has no leg on the room.
std::optional<LegSummary> legSummary(Database& db, qint32 bookingID, qint32 roomID);

// The whole booking row, for the copy kept before it is removed; at its end when none.
Recordset bookingRow(Database& db, qint32 bookingID);
// The whole guest rows of the booking, by key: for the copy kept before they
// are removed, or to price their nights.
Recordset legRows(Database& db, qint32 bookingID);
// The whole guest row of the leg; at its end when there is none.
Recordset legRow(Database& db, qint32 guestID);

// The rooms of the booking's legs, by leg key.
QList<qint32> legRooms(Database& db, qint32 bookingID);

// What a leg's nights are priced and booked by: its room, party and rate
// code, read as a list reads its cells, so that a value another program
// damaged is nothing (its column named in unread) rather than a refusal, and
// the leg's other columns are not read at all.
struct LegParty {
    qint32 guestID = 0;
    std::optional<qint32> roomID;
    std::optional<qint16> adults, child1, child2;
    std::optional<qint32> rateID;
    QStringList unread;
    std::optional<qint64> children() const
    {
        return child1 && child2 ? std::optional<qint64>(*child1 + *child2) : std::nullopt;
    }
};
// From the current row of a query selecting bbguestid, bbroomid, noadults,
// child1, child2 and bbrateid.
LegParty legParty(const Recordset& rs);
// The booking's legs, by leg key.
QList<LegParty> legParties(Database& db, qint32 bookingID);
// True when the booking has a leg on a room other than roomID.
bool hasLegOnOtherRoom(Database& db, qint32 bookingID, qint32 roomID);
// True when the booking has a leg other than guestID.
bool hasOtherLeg(Database& db, qint32 bookingID, qint32 guestID);

// True when the leg has an extra.
bool legHasExtras(Database& db, qint32 guestID);
// True when any leg of the booking has an extra.
bool bookingHasExtras(Database& db, qint32 bookingID);

// The booking's account; 0 when it has none or the booking is not there.
qint32 bookingAccountID(Database& db, qint32 bookingID);
// The bookings on the account other than bookingID, by key.
QList<qint32> otherBookingsOnAccount(Database& db, qint32 accountID, qint32 bookingID);
