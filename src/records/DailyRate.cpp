/*
 * Keeps the nightly prices of booked rooms in dailyrate, a table without a key. Single nights are
 * appended by update and read back with their row id by fetchBooking, so removeRow can delete one
 * of two identical rows. The set operations act on every night of a booking or of one of its
 * rooms. Those that remove by booking or room run in a transaction and journal the booking, while
 * moveNights, its two wrappers and the date cuts write without journaling. moveNights checks
 * keptForUnreadLeg before it opens its transaction, so a refused move writes nothing.
 */
#include "records/DailyRate.h"

#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/DbDate.h"
#include "platform/DbError.h"
#include "platform/Transaction.h"
#include "records/DbLog.h"
#include "records/FieldRange.h"

#include <QStringList>

// Keeps both keys so that whoever catches the error can name the booking and room of the refused
// move.
NightsKeptForUnreadLeg::NightsKeptForUnreadLeg(qint32 bookingKey, qint32 roomKey)
    : std::runtime_error("dailyrate: the nights where the leg goes may be those of a leg whose room cannot be read"),
      bookingKey(bookingKey), roomKey(roomKey)
{
}

// A night starts on DbDate::zero(), as the dates of the other records do, with keys and price at
// 0.
DailyRate::DailyRate() : CalDate(DbDate::zero()) {}

void DailyRate::update(Database& db) const
{
    // Values pair with the column list by position; nothing is looked up first, so calling this
    // twice stores the night twice.
    db.execute(QStringLiteral("insert into dailyrate (caldate, bbbookingid, bbroomid, roomrate) values (?, ?, ?, ?)"),
               {CalDate, BBBookingID, BBRoomID, RoomRate});
}

void DailyRate::fillFields(const Recordset& rs)
{
    CalDate = rs.getDate(QStringLiteral("CalDate"));
    BBBookingID = toInt32(rs, QStringLiteral("BBBookingID"));
    BBRoomID = toInt32(rs, QStringLiteral("BBRoomID"));
    RoomRate = rs.getDouble(QStringLiteral("RoomRate"));
    // Reads of dailyrate other than fetchBooking carry no rowid column, so the id stays 0, which
    // removeRow refuses.
    m_rowId = rs.hasField(QStringLiteral("rowid")) ? rs.getInt(QStringLiteral("rowid")) : 0;
}

void DailyRate::removeRow(Database& db) const
{
    if (m_rowId == 0)
        throw DbError(QStringLiteral("dailyrate: this night was not read from the table"));
    db.execute(QStringLiteral("delete from dailyrate where rowid = ?"), {m_rowId});
}

RecordList<DailyRate> DailyRate::fetchBooking(Database& db, qint32 bookingKey)
{
    // The alias gives the row id the column name that fillFields looks for.
    return readRecords<DailyRate>(
        db.query(QStringLiteral("select rowid as rowid, * from dailyrate where bbbookingid = ? order by rowid"), {bookingKey}));
}

void DailyRate::deleteBooking(Database& db, qint32 bookingKey)
{
    // The delete and the journal row commit together, so the booking is not emptied without being
    // journaled.
    Transaction t(db);
    db.execute(QStringLiteral("delete from dailyrate where bbbookingid = ?"), {bookingKey});
    logUpdate(db, QStringLiteral("booking"), bookingKey);
    t.commit();
}

void DailyRate::remove(Database& db, qint32 bookingKey, qint32 roomKey)
{
    // The same pairing of delete and journal row as deleteBooking, limited to one room.
    Transaction t(db);
    db.execute(QStringLiteral("delete from dailyrate where bbbookingid = ? and bbroomid = ?"), {bookingKey, roomKey});
    logUpdate(db, QStringLiteral("booking"), bookingKey);
    t.commit();
}

void DailyRate::removeRooms(Database& db, qint32 bookingKey, const std::set<qint32>& roomKeys, bool unplacedToo)
{
    // The room as ListCells reads it: a night a window showed under a room goes with that room.
    const QString room = QStringLiteral("listed_whole(bbroomid, -2147483648, 2147483647)");
    // Runs one delete per room key, all in one transaction with the journal row. For keys {3, 5}
    // with unplacedToo, nights read as room 3, as room 5 and as an unreadable room go, and a night
    // of room 4 stays.
    Transaction t(db);
    for (const qint32 roomKey : roomKeys)
        db.execute(QStringLiteral("delete from dailyrate where bbbookingid = ? and %1 = ?").arg(room),
                   {bookingKey, roomKey});
    // An equality test never matches a null room, so unplaced nights need this separate is null
    // delete.
    if (unplacedToo)
        db.execute(QStringLiteral("delete from dailyrate where bbbookingid = ? and %1 is null").arg(room),
                   {bookingKey});
    logUpdate(db, QStringLiteral("booking"), bookingKey);
    t.commit();
}

void DailyRate::removeAllBut(Database& db, qint32 bookingKey, const std::set<qint32>& keptRoomKeys)
{
    // The same reading of the room as removeRooms uses.
    const QString room = QStringLiteral("listed_whole(bbroomid, -2147483648, 2147483647)");
    QVariantList params{bookingKey};
    QStringList marks;
    // One placeholder per kept room; params already holds the booking key first, for the first ?
    // of the statement.
    for (const qint32 roomKey : keptRoomKeys) {
        params << roomKey;
        marks << QStringLiteral("?");
    }
    Transaction t(db);
    // %1 appears twice: the is not null test makes sure nights whose room cannot be read stay. For
    // booking 8 with kept {2}, the nights of rooms 1 and 3 go, and those of room 2 and the
    // unplaced ones stay.
    db.execute(QStringLiteral("delete from dailyrate where bbbookingid = ? and %1 is not null and %1 not in (%2)")
                   .arg(room, marks.join(QLatin1Char(','))),
               params);
    logUpdate(db, QStringLiteral("booking"), bookingKey);
    t.commit();
}

bool DailyRate::keptForUnreadLeg(Database& db, qint32 bookingKey, qint32 roomKey)
{
    // The same reading of a leg's room as the rates window's (removeAllBut).
    return db
        .scalar(QStringLiteral("select 1 from dailyrate where bbbookingid = ? and bbroomid = ? and exists "
                               "(select 1 from guest where bbbookingid = ? and "
                               "listed_whole(bbroomid, -2147483648, 2147483647) is null) limit 1"),
                {bookingKey, roomKey, bookingKey})
        .isValid();
}

void DailyRate::moveNights(Database& db, qint32 fromBookingKey, qint32 fromRoomKey, qint32 toBookingKey,
                           qint32 toRoomKey)
{
    // Without this return, the delete below would erase the very nights being moved, and the
    // update would then find none.
    if (fromBookingKey == toBookingKey && fromRoomKey == toRoomKey)
        return;
    // This is checked before the transaction opens, so a refusal leaves both rooms as they were.
    if (keptForUnreadLeg(db, toBookingKey, toRoomKey))
        throw NightsKeptForUnreadLeg(toBookingKey, toRoomKey);
    Transaction t(db);
    // The destination's old nights go first, so after the update it holds only the moved ones.
    db.execute(QStringLiteral("delete from dailyrate where bbbookingid = ? and bbroomid = ?"),
               {toBookingKey, toRoomKey});
    db.execute(QStringLiteral("update dailyrate set bbbookingid = ?, bbroomid = ? where bbbookingid = ? and bbroomid = ?"),
               {toBookingKey, toRoomKey, fromBookingKey, fromRoomKey});
    t.commit();
}

void DailyRate::changeRoom(Database& db, qint32 newRoomKey, qint32 bookingKey, qint32 oldRoomKey)
{
    // The booking is the same on both sides; only the room changes.
    moveNights(db, bookingKey, oldRoomKey, bookingKey, newRoomKey);
}

// Both compare by calendar day: the time of the argument is dropped.
void DailyRate::deleteBeforeDate(Database& db, qint32 bookingKey, const QDateTime& date)
{
    // Writes neither a journal row nor a transaction of its own.
    db.execute(QStringLiteral("delete from dailyrate where bbbookingid = ? and caldate < ?"),
               {bookingKey, sqlDate(date)});
}

void DailyRate::deleteAfterDate(Database& db, qint32 bookingKey, const QDateTime& date)
{
    // The night on the day of date goes here, while deleteBeforeDate keeps it.
    db.execute(QStringLiteral("delete from dailyrate where bbbookingid = ? and caldate >= ?"),
               {bookingKey, sqlDate(date)});
}

void DailyRate::changeBookingID(Database& db, qint32 newBookingKey, qint32 oldBookingKey, qint32 roomKey)
{
    // The room is the same on both sides; only the booking changes.
    moveNights(db, oldBookingKey, roomKey, newBookingKey, roomKey);
}

double DailyRate::fetchAvgDailyRate(Database& db, qint32 bookingKey, qint32 legKey)
{
    // Joins the leg's guest row to the nights of the same booking and room, so only that room's
    // nights count; the leg key picks the guest row.
    const QVariant avg = db.scalar(QStringLiteral("select exact_avg(roomrate) as avgrate from guest, dailyrate"
                                                  " where guest.bbbookingid = dailyrate.bbbookingid"
                                                  " and guest.bbroomid = dailyrate.bbroomid"
                                                  " and guest.bbbookingid = ? and guest.bbguestid = ?"),
                                   {bookingKey, legKey});
    // A null average, as when the join finds no nights, gives 0.0.
    return avg.isNull() ? 0.0 : avg.toDouble();
}
