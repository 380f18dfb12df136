#include "records/Room.h"

#include "fields/qvLib.h"
#include "platform/Database.h"
#include "records/FieldRange.h"
#include "records/ListCells.h"
#include "records/ReferenceTable.h"

#include <algorithm>
#include <limits>

void Room::remove(Database& db)
{
    ReferenceTable::removeAll(db, QStringLiteral("room"));
}

void Room::update(Database& db) const
{
    ReferenceTable::append(db, QStringLiteral("room"),
                           {QStringLiteral("bbroomid"), QStringLiteral("bbrtid"), QStringLiteral("roomname"),
                            QStringLiteral("orderby")},
                           {BBRoomID, BBRTID, RoomName, OrderBy});
}

bool Room::fetch(Database& db, qint32 key)
{
    const Recordset rs = db.query(QStringLiteral("select * from room where bbroomid = ?"), {key});
    if (rs.eof())
        return false;
    fillFields(rs);
    return true;
}

void Room::fillFields(const Recordset& rs)
{
    // The calendar cannot be drawn without its rooms: a number of a room that
    // cannot be read counts 0, as SQLite reads such a text, and the room is marked.
    Room r;
    ListCells cells(rs);
    r.BBRoomID = toInt32(rs, QStringLiteral("BBRoomID"));
    r.BBRTID = cells.whole(QStringLiteral("BBRTID")).value_or(0);
    r.RoomName = rs.getText(QStringLiteral("RoomName"));
    r.OrderBy = cells.whole<qint16>(QStringLiteral("OrderBy")).value_or(0);
    r.readInFull = cells.readInFull();
    *this = r;
}

QString Room::placedOrderSql(const QString& column)
{
    return QStringLiteral("coalesce(listed_whole(%1, %2, %3), 0)")
        .arg(column)
        .arg(std::numeric_limits<qint16>::min())
        .arg(std::numeric_limits<qint16>::max());
}

RecordList<Room> Room::getRooms(Database& db, QStringList* leftOut)
{
    // Placed by the order as read, so a damaged one that counts 0 stands
    // where a 0 would (SQLite sorts a text after every number); rooms sharing
    // an OrderBy come in key order, so the calendar rows never shuffle.
    RecordList<Room> rooms = readAddressable<Room>(
        db.query(QStringLiteral("select * from room order by bbroomid")), QStringLiteral("BBRoomID"),
        [](const Recordset& rs) { return fieldText(rs, QStringLiteral("RoomName")); }, leftOut);
    std::stable_sort(rooms.begin(), rooms.end(), [](const Room& a, const Room& b) { return a.OrderBy < b.OrderBy; });
    return rooms;
}
