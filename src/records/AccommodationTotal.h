#pragma once

#include <QtGlobal>

class Database;

// The accommodation charged for bookings: the nightly rates stored for every
// leg, each leg's nights found by its booking and room. A booking or account
// without nights gives 0; the sum is not rounded.

// Every night of every room of the booking, whatever account it is on.
double getBookingRoomTotal(Database& db, qint32 bookingKey);
// Every night of every room of the bookings on the account.
double getAccountRoomTotal(Database& db, qint32 accountKey);
