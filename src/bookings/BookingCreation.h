#pragma once

#include <QDate>
#include <QList>
#include <QString>

class AppContext;

// One room of a booking confirmed at the desk, as the confirmation grid holds it.
struct NewBookingRoom {
    qint32 BBRoomID = 0;
    qint32 BBRateID = 0; // 0: no rate selected, every night priced 0
    qint16 NoAdults = 0;
    qint16 Child1 = 0;
    qint16 Child2 = 0;
};

// Who made the booking: an existing client (MadeBy above 0, with its short
// name), or a new one made from the typed names (MadeBy 0).
struct NewBooker {
    qint32 MadeBy = 0;
    QString ShortName;
    QString ClientType; // "C" or "I", for a new client
    QString FirstName;
    QString Surname;
    QString Company;
};

struct CreatedBooking {
    qint32 BBBookingID = 0;
    qint32 BBRoomID = 0; // the first room: the booking editor opens on it
};

// Stores a desk booking in one write-locked transaction: the booker when new,
// the booking (type "P", status "W", deposit from its total), one leg per
// room, one priced night per room and night, and the audit line "New Booking
// (key)". A room that another booking occupies on one of the nights (booked
// on another PC since this one drew its calendar) throws a Refusal naming it,
// with nothing stored; so does, with the one "changed on another PC" message,
// a booker no longer on file, retired or moved to another rate sheet since
// the nights were priced. Only after the commit does the calendar learn of the
// new cells and label. A failure stores nothing and leaves the calendar as it
// was. booker.MadeBy and booker.ShortName hold the booker after the call.
CreatedBooking createDeskBooking(AppContext& main, const QDate& fromDate, const QDate& toDate, NewBooker& booker,
                                 const QList<NewBookingRoom>& rooms);
