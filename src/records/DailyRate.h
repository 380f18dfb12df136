#pragma once

#include "records/RecordList.h"

#include <QDateTime>
#include <set>
#include <stdexcept>

class Database;
class Recordset;

// A move refused because the room it goes to holds nights that may be those
// of a leg of the booking whose room cannot be read.
class NightsKeptForUnreadLeg : public std::runtime_error {
public:
    NightsKeptForUnreadLeg(qint32 bookingKey, qint32 roomKey);
    const qint32 bookingKey;
    const qint32 roomKey;
};

// The price of one night of one booked room. The table has no key: saving a
// night twice gives two rows, so writers remove a booking's or a room's
// nights before writing them again. The set operations take their keys as
// arguments and ignore the members. Only the two removals journal anything
// (the booking, "U"), because the upload learns a leg's prices through the
// booking and leg records.
class DailyRate {
public:
    QDateTime CalDate;
    qint32 BBBookingID = 0;
    qint32 BBRoomID = 0;
    double RoomRate = 0;  // including VAT, rounded to 2 decimals by the caller

    DailyRate();

    // Appends this night; never looks for an existing one.
    void update(Database& db) const;
    // Also notes the row the night came from when rs carries its "rowid".
    void fillFields(const Recordset& rs);
    // Deletes exactly the row this night was read from (by fetchBooking), even
    // when an identical row exists beside it; journals nothing. A night that
    // was not read from the table has no row to delete: DbError.
    void removeRow(Database& db) const;
    // Every night of the booking, in the order stored, each knowing its row.
    static RecordList<DailyRate> fetchBooking(Database& db, qint32 bookingKey);

    // Every night of the booking; journals the booking.
    static void deleteBooking(Database& db, qint32 bookingKey);
    // Every night of one room of the booking; journals the booking.
    static void remove(Database& db, qint32 bookingKey, qint32 roomKey);
    // The nights of the booking of the rooms given, each night's room read as a
    // list reads it (a stored fraction rounded), and with unplacedToo those
    // whose room cannot be read at all; journals the booking. No other room's
    // night goes.
    static void removeRooms(Database& db, qint32 bookingKey, const std::set<qint32>& roomKeys, bool unplacedToo);
    // Every night of the booking but those of the rooms given and those whose
    // room cannot be read, each night's room read as a list reads it;
    // journals the booking.
    static void removeAllBut(Database& db, qint32 bookingKey, const std::set<qint32>& keptRoomKeys);
    // True when the room of the booking holds nights and the booking has a
    // leg whose room cannot be read: those nights may be that leg's, and the
    // rates window keeps them unless another leg stands there (the caller's to know).
    static bool keptForUnreadLeg(Database& db, qint32 bookingKey, qint32 roomKey);
    // Moves the nights of one room of a booking to another room or booking.
    // The nights the destination held are no leg's (the caller has found no
    // other leg of that booking there: a cancelled room's nights stay behind
    // for a restore) and are replaced by the moved ones, so that no room
    // holds two nights of one booking and date. Nights the rates window keeps
    // for a leg whose room cannot be read are not replaced: the move throws
    // NightsKeptForUnreadLeg and writes nothing. Journals nothing.
    static void moveNights(Database& db, qint32 fromBookingKey, qint32 fromRoomKey, qint32 toBookingKey,
                           qint32 toRoomKey);
    // Moves one room's nights to another room (a room swap parks them on -1),
    // as moveNights does.
    static void changeRoom(Database& db, qint32 newRoomKey, qint32 bookingKey, qint32 oldRoomKey);
    // Nights of every room of the booking before the day of date.
    static void deleteBeforeDate(Database& db, qint32 bookingKey, const QDateTime& date);
    // Nights of every room of the booking on or after the day of date.
    static void deleteAfterDate(Database& db, qint32 bookingKey, const QDateTime& date);
    // Moves one room's nights to another booking (a split), as moveNights does.
    static void changeBookingID(Database& db, qint32 newBookingKey, qint32 oldBookingKey, qint32 roomKey);
    // Average nightly price of the leg's room in its booking; 0 without nights.
    static double fetchAvgDailyRate(Database& db, qint32 bookingKey, qint32 legKey);

private:
    // The table has no key: two rows of one night are told apart by row id.
    qint64 m_rowId = 0;
};
