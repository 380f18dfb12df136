#pragma once

#include <QDate>
#include <QSet>

class Database;

// Whether rooms are free on a stay's nights, read from the database: the one
// answer every path asks before it puts a booking on a room. A stay occupies
// the nights from its arrival to the day before it leaves, so a guest may
// arrive on the day another leaves; every booking counts whatever its status.
// A path that writes asks inside its write-locked transaction, so the answer
// still holds when its rows land.

// The legs that do not count against the stay asked about: every leg of the
// booking being changed, or one leg (the one being moved). 0 leaves none out.
struct LegsLeftOut {
    qint32 bookingID = 0;
    qint32 guestID = 0;
};

// True when no leg other than those left out occupies the room on a night from
// arrival to the day before leaving.
bool roomIsFree(Database& db, qint32 roomID, const QDate& arrival, const QDate& leaving,
                const LegsLeftOut& leftOut = {});

// The rooms that some leg other than those left out occupies on such a night.
QSet<qint32> takenRooms(Database& db, const QDate& arrival, const QDate& leaving, const LegsLeftOut& leftOut = {});

// True when a leg of the booking other than guestID stands on the room. The
// legs of one booking share its nights, wherever its dates move, so a second
// leg on a room takes it on every one of them.
bool roomHeldByOtherLeg(Database& db, qint32 roomID, qint32 bookingID, qint32 guestID);
