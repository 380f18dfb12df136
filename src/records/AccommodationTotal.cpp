#include "records/AccommodationTotal.h"

#include "fields/ExactMoney.h"
#include "platform/Database.h"

namespace {

// restriction: a condition on booking with one bound value.
double roomTotal(Database& db, const char* restriction, qint32 key)
{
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
    return roomTotal(db, "booking.bbbookingid = ?", bookingKey);
}

double getAccountRoomTotal(Database& db, qint32 accountKey)
{
    return roomTotal(db, "booking.bbaccountid = ?", accountKey);
}

double getBookingExtrasTotal(Database& db, qint32 bookingKey)
{
    ExactMoney::Sum total;
    for (Recordset rs = db.query(QStringLiteral("select extra.qty, extra.price from extra, guest"
                                                " where extra.bbguestid = guest.bbguestid and guest.bbbookingid = ?"),
                                 {bookingKey});
         !rs.eof(); rs.moveNext())
        total += ExactMoney::times(rs.getDouble(0), rs.getDouble(1));
    return total.value();
}
