#pragma once

#include <QList>
#include <QString>

class Database;
class UnreadRows;

// Tells the desk which bookings a synchronisation brought in: the bookings
// waiting in newbooking, with booker, arrival and rooms. Reads only; the
// caller empties newbooking afterwards.
class NewBookingsNotice {
public:
    // At most this many bookings are listed; a note says when more wait.
    static constexpr int MaxListed = 20;

    // Shows the notice modally when bookings wait; nothing otherwise.
    static void showNewBookings(Database& db);
    // The notice text for those bookings, in that order, lines ended by CR LF.
    // A booking or booker that has gone is left out; what could not be read
    // is left empty, and its booking gathered in unread.
    static QString describeNewBookings(Database& db, const QList<qint32>& bookingKeys, UnreadRows& unread);
};
