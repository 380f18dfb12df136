/*
 * Turns rooms and bookings into occupancy figures. roomCapacity reads one room's beds from its
 * room type. calculateOccupancy loads the bookings that touch the range and marks each room-night
 * either as sold, keeping the adults of the first booking met, or as unavailable. It then sums
 * capacity and sold over every given room and night, skipping unavailable room-nights. The two
 * formatting functions turn capacity and sold into the percent text and the progress bar's value.
 */
#include "calendar/OccupancyFigures.h"

#include "app/MlStringModule.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "records/ListCells.h"

#include <QHash>
#include <QSet>

namespace
{

// Night and room, as the calendar cache keys them.
QString roomNightKey(const QDate& night, qint32 roomID)
{
    // Both loops build this key the same way, so one key stands for exactly one night in one room.
    return night.toString(QStringLiteral("dd/MM/yy")) + QLatin1Char('/') + QString::number(roomID);
}

} // namespace

RoomCapacity roomCapacity(Database& db, qint32 roomID)
{
    RoomCapacity c;
    c.BBRoomID = roomID;
    // The room type with the fewest adults is taken; when no row comes back, the struct's defaults
    // stand: 2 beds, not let whole.
    Recordset rs =
        db.query(QStringLiteral("select t.ratescheme, t.maxadults, t.rtname from room r join roomtype t "
                                "on r.bbrtid = t.bbrtid where r.bbroomid = ? order by t.maxadults limit 1"),
                 {roomID});
    if (rs.eof())
        return c;
    // A type let whole counts 1 unit per night, even when counting by beds.
    if (fieldText(rs, QStringLiteral("ratescheme")) == QLatin1String("2")) {
        c.unit = true;
        c.beds = 1;
    } else {
        // Beds that cannot be read (a text, or more than the column holds) count 0, as the start counts them.
        const std::optional<qint16> beds = ListCells(rs).whole<qint16>(QStringLiteral("maxadults"));
        c.beds = beds.value_or(0);
        if (!beds)
            c.unreadType = fieldText(rs, QStringLiteral("rtname"));
    }
    return c;
}

OccupancyFigures calculateOccupancy(Database& db, const QList<RoomCapacity>& rooms, const QDate& start,
                                    const QDate& end, bool byBeds)
{
    OccupancyFigures f;
    // No rooms, or an end before the start, give all zeros.
    if (rooms.isEmpty() || end < start)
        return f;
    QStringList marks;
    // Parameters follow the placeholders' order: end+1 for fromdate, start+1 for todate, then one
    // room id for each ? mark.
    QVariantList params{sqlDate(end.addDays(1)), sqlDate(start.addDays(1))};
    for (const RoomCapacity& r : rooms) {
        marks << QStringLiteral("?");
        params << r.BBRoomID;
    }
    // By calendar day: arriving on or before the last night, leaving after the first.
    Recordset rs = db.query(
        QStringLiteral(
            "select b.fromdate, b.todate, b.status, g.bbroomid, g.noadults, b.bbbookingid from booking b "
            "join guest g on b.bbbookingid = g.bbbookingid "
            "where b.fromdate < ? and b.todate >= ? and g.bbroomid in (%1) order by b.bbbookingid, g.bbguestid")
            .arg(marks.join(QLatin1Char(','))),
        params);
    QSet<QString> unavailable;
    QHash<QString, qint64> sold;
    for (; !rs.eof(); rs.moveNext()) {
        // Clipped to the range, and the departure day is no night: a stay from the 3rd to the 6th,
        // over a range from the 1st to the 4th, counts the 3rd and the 4th.
        const QDate from = qMax(rs.getDate(QStringLiteral("fromdate")).date(), start);
        const QDate to = qMin(rs.getDate(QStringLiteral("todate")).date().addDays(-1), end);
        const qint32 roomID = qint32(rs.getInt(QStringLiteral("bbroomid")));
        const bool isUnavailable =
            fieldText(rs, QStringLiteral("status")).compare(QLatin1String("U"), Qt::CaseInsensitive) == 0;
        // Adults that cannot be read count 0, and the room is named.
        const std::optional<qint16> read = ListCells(rs).whole<qint16>(QStringLiteral("noadults"));
        const qint64 adults = read.value_or(0);
        // Only rows that count as sold report unread adults.
        if (!read && !isUnavailable)
            f.unreadLegs.append({qint32(rs.getInt(QStringLiteral("bbbookingid"))), roomID});
        for (QDate night = from; night <= to; night = night.addDays(1)) {
            const QString key = roomNightKey(night, roomID);
            // Rows come by booking and then by guest id, so the first row met on a room-night
            // keeps it. A key may end up both sold and unavailable; the second loop then skips it.
            if (isUnavailable)
                unavailable.insert(key);
            else if (!sold.contains(key))
                sold.insert(key, adults);
        }
    }
    for (const RoomCapacity& r : rooms) {
        // By rooms every room is one unit; by beds only rooms let whole are.
        const bool unit = r.unit || !byBeds;
        const qint64 each = unit ? 1 : r.beds;
        f.perNight += each;
        // Example: two 3-bed rooms by beds over 2 nights, with one room-night sold to 2 adults,
        // give perNight 6, capacity 12 and sold 2.
        for (QDate night = start; night <= end; night = night.addDays(1)) {
            const QString key = roomNightKey(night, r.BBRoomID);
            if (unavailable.contains(key))
                continue;
            f.capacity += each;
            const auto it = sold.constFind(key);
            if (it != sold.constEnd())
                f.sold += unit ? 1 : *it;
        }
    }
    return f;
}

QString occupancyPercentText(qint64 capacity, qint64 sold)
{
    QLocale locale = programLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // 3 sold of 20 gives 15.0; with no group separator, a large value shows as 1500.0% rather than
    // 1,500.0%.
    const double pct = capacity < 1 ? 0.0 : double(sold) * 100.0 / double(capacity);
    return locale.toString(pct, 'f', 1) + QLatin1Char('%');
}

int occupancyBarValue(qint64 capacity, qint64 sold)
{
    if (capacity < 1)
        return 0;
    // At most 100, decided before the rounding: sold may pass capacity many times over.
    const double pct = double(sold) * 100.0 / double(capacity);
    // Example: 2 sold of 8 is 25.0, which gives 25.
    return pct >= 100.0 ? 100 : int(toInteger32(pct));
}
