#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

class Database;

// The accommodation charged for bookings: the nightly rates stored for every
// leg, each leg's nights found by its booking and room. A booking or account
// without nights gives 0; the sum is exact, not rounded.

// Every night of every room of the booking, whatever account it is on.
double getBookingRoomTotal(Database& db, qint32 bookingKey);
// Runs work, which adds up or averages the nightly rates of one booking in
// SQL: a rate that cannot be read (text or bytes, or an infinity SQLite keeps
// for "1e999", which no exact sum or average works out, while finite rates
// always give one) fails it with the damaged-value error placed on that
// booking's nights, as the figure knows no row.
void placeUnreadRates(qint32 bookingKey, const std::function<void()>& work);
// Every night of every room of the bookings on the account.
double getAccountRoomTotal(Database& db, qint32 accountKey);
// The extras on the booking's legs: each line's quantity times its price,
// added up exactly; 0 without extras.
double getBookingExtrasTotal(Database& db, qint32 bookingKey);

// The accommodation of one booking as a window shows it beside other figures
// (read through records/ListCells): nothing when a night's rate cannot be
// read (text, bytes, a number that is not finite), for the window to leave
// the figure empty and say so.
std::optional<double> listedBookingRoomTotal(Database& db, qint32 bookingKey);
// That figure as a column of a list's query: SQL over bookingKey, the
// booking key of the enclosing query's row, Null where a rate cannot be read.
QString listedBookingRoomTotalSql(const QString& bookingKey);
