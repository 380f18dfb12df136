#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Database;

// How much one room holds per night: its beds, or one unit for a room type
// that is let as a whole (rate scheme "2").
struct RoomCapacity {
    qint32 BBRoomID = 0;
    qint16 beds = 2;
    bool unit = false;
    // The room type's name when its beds could not be read (they count 0).
    std::optional<QString> unreadType;
};

// The room's capacity from its room type; a room without one counts 2 beds.
RoomCapacity roomCapacity(Database& db, qint32 roomID);

// A booked room whose adults could not be read (they count 0).
struct UnreadLeg {
    qint32 BBBookingID = 0;
    qint32 BBRoomID = 0;
};

struct OccupancyFigures {
    qint64 perNight = 0; // beds (or rooms) of the rooms counted
    qint64 capacity = 0; // over every night, less the unavailable room-nights
    qint64 sold = 0;
    QList<UnreadLeg> unreadLegs;
};

// Sold against capacity over the nights start..end (both counted) for the
// rooms given, by beds (adults against beds) or by rooms. A room-night of an
// unavailable booking (status "U") counts in neither; a second booking on a
// room-night adds nothing.
OccupancyFigures calculateOccupancy(Database& db, const QList<RoomCapacity>& rooms, const QDate& start,
                                    const QDate& end, bool byBeds);

// "15.0%" (one decimal, may pass 100); "0.0%" when capacity is below 1.
QString occupancyPercentText(qint64 capacity, qint64 sold);
// The progress bar's 0 to 100: whole percent, halves to the even neighbour, at most 100.
int occupancyBarValue(qint64 capacity, qint64 sold);
