#include "records/AccommodationTotal.h"

#include "platform/Database.h"

namespace {

// restriction: a condition on booking with one bound value.
double roomTotal(Database& db, const char* restriction, qint32 key)
{
    return db
        .scalar(QStringLiteral("select sum(dailyrate.roomrate) from booking, guest, dailyrate"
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
