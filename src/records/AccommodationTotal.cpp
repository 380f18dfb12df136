/*
 * Works out accommodation and extras totals for bookings and accounts. The room totals sum the
 * dailyrate rows joined to each leg (guest) by booking and room, so a night is counted only where
 * a leg has that room on that booking. getBookingRoomTotal runs that sum inside placeUnreadRates,
 * which moves an unplaced unreadable failure, or an out-of-range decimal, onto the booking's
 * dailyrate RoomRate. getAccountRoomTotal runs the same sum without that wrapping. The listed
 * figure is built as a subquery string, so a list query can embed it for each of its rows and read
 * it back through ListCells.
 */
#include "records/AccommodationTotal.h"

#include "fields/ExactMoney.h"
#include "fields/RowsSum.h"
#include "platform/Database.h"
#include "platform/DbError.h"
#include "platform/ExactAggregates.h"
#include "platform/ExactDecimal.h"
#include "records/ListCells.h"

namespace {

// restriction: a condition on booking with one bound value.
double roomTotal(Database& db, const char* restriction, qint32 key)
{
    // The restriction goes after a trailing "and", so it must be one condition holding exactly one
    // "?", bound to key; ifnull turns a Null sum over no nights into 0.
    return db.scalar(QStringLiteral("select ifnull(exact_sum(dailyrate.roomrate), 0) from booking, guest, dailyrate"
                                    " where booking.bbbookingid = guest.bbbookingid"
                                    " and guest.bbbookingid = dailyrate.bbbookingid"
                                    " and guest.bbroomid = dailyrate.bbroomid and ")
                         + QLatin1String(restriction),
                     {key})
        .toDouble();
}

} // namespace

double getBookingRoomTotal(Database& db, qint32 bookingKey)
{
    double total = 0;
    // If the sum throws, placeUnreadRates rethrows, so the 0 left in total is never returned.
    placeUnreadRates(bookingKey, [&] { total = roomTotal(db, "booking.bbbookingid = ?", bookingKey); });
    return total;
}

void placeUnreadRates(qint32 bookingKey, const std::function<void()>& work)
{
    const DbError::Place nights{QStringLiteral("dailyrate"), QStringLiteral("RoomRate"), QStringLiteral("BBBookingID"),
                                bookingKey};
    try {
        work();
    } catch (const DbError& e) {
        // Only an unreadable error that names no row is re-placed; any other cause, or an error
        // that already names a row, goes on unchanged so its more exact place is kept.
        if (e.cause() != DbError::Cause::Unreadable || e.place())
            throw;
        throw DbError::unreadable(e.message(), nights);
    } catch (const ExactDecimal::OutOfRange& e) {
        // An exact decimal out of range is reported as the same damaged-value error on the
        // booking's nights.
        throw DbError::unreadable(QString::fromUtf8(e.what()), nights);
    }
}

double getAccountRoomTotal(Database& db, qint32 accountKey)
{
    return roomTotal(db, "booking.bbaccountid = ?", accountKey);
}

double getBookingExtrasTotal(Database& db, qint32 bookingKey)
{
    ExactMoney::StoredSum total;
    // The extra's key beside its values names one that cannot be read, or
    // the lines of a sum no number holds.
    for (Recordset rs = db.query(QStringLiteral("select extra.qty, extra.price, extra.bbextraid from extra, guest"
                                                " where extra.bbguestid = guest.bbguestid and guest.bbbookingid = ?"),
                                 {bookingKey});
         !rs.eof(); rs.moveNext()) {
        const double qty = rs.getDouble(0);
        const double price = rs.getDouble(1);
        // The factor picked here supplies the place the sum names if adding this line gives a
        // total no number holds.
        const int larger = ExactMoney::largerFactor(qty, price);
        total.add(ExactMoney::timesStored(qty, price,
                                          [&](int factor, const QString& detail) {
                                              return rs.unreadable(factor, detail);
                                          }),
                  rs.unreadable(larger, {}).place().value_or(DbError::Place{}));
    }
    return total.value();
}

std::optional<double> listedBookingRoomTotal(Database& db, qint32 bookingKey)
{
    const Recordset rs = db.query(
        QStringLiteral("select %1 as total").arg(listedBookingRoomTotalSql(QStringLiteral("?"))), {bookingKey});
    return ListCells(rs).number(QStringLiteral("total"));
}

QString listedBookingRoomTotalSql(const QString& bookingKey)
{
    // bookingKey is pasted into the SQL text, so it must be an SQL expression: "?" for a bound
    // value, or a column of the enclosing query.
    return QStringLiteral("(select %1 from guest join dailyrate on guest.bbbookingid = dailyrate.bbbookingid"
                          " and guest.bbroomid = dailyrate.bbroomid where guest.bbbookingid = %2)")
        .arg(ExactAggregates::listedSum(QStringLiteral("dailyrate.roomrate")), bookingKey);
}
