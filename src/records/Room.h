#pragma once

#include "records/RecordList.h"

#include <QString>
#include <QStringList>

class Database;
class Recordset;

// One room of the establishment (table room), as the online service sent it.
// The calendar shows one row per room, in OrderBy order.
class Room {
public:
    qint32 BBRoomID = 0;
    qint32 BBRTID = 0;
    QString RoomName;
    qint16 OrderBy = 0;
    // False when BBRTID or OrderBy could not be read and counts 0: the start
    // names the room once and goes on.
    bool readInFull = true;

    // Removes every room, whatever this object holds.
    static void remove(Database& db);
    // Appends this room as a new row.
    void update(Database& db) const;
    // False, fields unchanged, when there is no such room.
    bool fetch(Database& db, qint32 key);
    void fillFields(const Recordset& rs);
    // Every room in calendar order; an empty list when there are none. Given
    // leftOut, a room whose key no 32-bit key holds is left out, its name
    // given there; without, it is refused.
    static RecordList<Room> getRooms(Database& db, QStringList* leftOut = nullptr);
    // SQL for a room's order as the calendar places it, column being its
    // OrderBy as the query names it: an order that cannot be read counts as
    // 0, so every list and report orders the rooms as the calendar does.
    static QString placedOrderSql(const QString& column);

    friend bool operator==(const Room&, const Room&) = default;
};
