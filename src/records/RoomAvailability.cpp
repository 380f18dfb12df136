#include "records/RoomAvailability.h"

#include "platform/Database.h"
#include "platform/DbDate.h"
#include "records/ListCells.h"

namespace
{

// The legs overlapping [arrival, leaving), optionally of one room only.
Recordset overlappingLegs(Database& db, qint32 roomID, const QDate& arrival, const QDate& leaving,
                          const LegsLeftOut& leftOut)
{
    // By calendar day, so a stored time of day moves no night: a stay whose
    // first day is before the leaving day and whose last day is after the
    // arrival day.
    QString sql = QStringLiteral("select distinct guest.bbroomid from guest join booking on booking.bbbookingid = "
                                 "guest.bbbookingid where booking.fromdate < ? and booking.todate >= ? "
                                 "and guest.bbbookingid <> ? and guest.bbguestid <> ?");
    Database::Params params{DbDate::toText(leaving), DbDate::toText(arrival.addDays(1)), leftOut.bookingID,
                            leftOut.guestID};
    if (roomID != 0) {
        sql += QStringLiteral(" and guest.bbroomid = ? limit 1");
        params << roomID;
    }
    return db.query(sql, params);
}

} // namespace

bool roomIsFree(Database& db, qint32 roomID, const QDate& arrival, const QDate& leaving, const LegsLeftOut& leftOut)
{
    return overlappingLegs(db, roomID, arrival, leaving, leftOut).eof();
}

QSet<qint32> takenRooms(Database& db, const QDate& arrival, const QDate& leaving, const LegsLeftOut& leftOut)
{
    QSet<qint32> rooms;
    // A leg whose room another program damaged stands on no room the diary
    // can name (the calendar shows it on none, and roomIsFree never matches
    // it): it takes none, rather than keeping every room from being offered.
    for (Recordset rs = overlappingLegs(db, 0, arrival, leaving, leftOut); !rs.eof(); rs.moveNext())
        if (const std::optional<qint32> room = ListCells(rs).whole(QStringLiteral("bbroomid")))
            rooms.insert(*room);
    return rooms;
}

bool roomHeldByOtherLeg(Database& db, qint32 roomID, qint32 bookingID, qint32 guestID)
{
    return !db.scalar(QStringLiteral("select 1 from guest where bbbookingid = ? and bbroomid = ? and bbguestid <> ? "
                                     "limit 1"),
                      {bookingID, roomID, guestID})
                .isNull();
}
