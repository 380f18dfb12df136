#include "rates/RateLists.h"

#include "fields/qvLib.h"
#include "platform/Database.h"
#include "records/FieldRange.h"

namespace {

// Package rates offered on the arrival date; room type packages join the
// rate code on their packagert key, whole packages on the package key.
Recordset packageRows(Database& db, const QDate& arrival, qint32 bbRoomID, bool wholePackage)
{
    const QString rateJoin = wholePackage ? QStringLiteral("package.bbpackageid = ratecode.sourceid")
                                          : QStringLiteral("packagert.bbprid = ratecode.sourceid");
    return db.query(QStringLiteral("select distinct ratecode.bbrateid, package.duration, package.minstay, "
                                   "package.enddate from room "
                                   "join roomtype on room.bbrtid = roomtype.bbrtid "
                                   "join packagert on roomtype.bbrtid = packagert.bbrtid "
                                   "join package on packagert.bbpackageid = package.bbpackageid "
                                   "join ratecode on ")
                        + rateJoin
                        + QStringLiteral(" where room.bbroomid = ? and ratecode.source = ? "
                                         "and package.startdate <= ? and package.enddate >= ? "
                                         "order by ratecode.bbrateid, package.duration, package.minstay, "
                                         "package.enddate"),
                    {bbRoomID, wholePackage ? QStringLiteral("B") : QStringLiteral("P"), sqlDate(arrival),
                     sqlDate(arrival)});
}

} // namespace

QList<qint32> getApplicableRates(Database& db, const QDate& arrival, const QDate& departure, qint32 bbRoomID)
{
    const QDate lastNight = departure.addDays(-1);
    const qint64 length = arrival.daysTo(departure);

    QList<qint32> mealPlanRates;
    int defaultRow = -1;
    for (Recordset rs = db.query(QStringLiteral("select ratecode.bbrateid, rtmealplan.bbmealplanid, "
                                                "roomtype.defaultmealplanid from room "
                                                "join roomtype on room.bbrtid = roomtype.bbrtid "
                                                "join rtmealplan on roomtype.bbrtid = rtmealplan.bbrtid "
                                                "join ratecode on rtmealplan.bbmealplanrc = ratecode.sourceid "
                                                "where room.bbroomid = ? and ratecode.source = 'R' "
                                                "order by ratecode.bbrateid"),
                                 {bbRoomID});
         !rs.eof(); rs.moveNext()) {
        if (rs.getInt(QStringLiteral("BBMealPlanID")) == rs.getInt(QStringLiteral("DefaultMealPlanID")))
            defaultRow = static_cast<int>(mealPlanRates.size());
        mealPlanRates << toInt32(rs, QStringLiteral("BBRateID"));
    }
    QList<qint32> rates;
    if (!mealPlanRates.isEmpty()) {
        rates << mealPlanRates.takeAt(defaultRow < 0 ? 0 : defaultRow);
        rates << mealPlanRates;
    }

    for (Recordset rs = packageRows(db, arrival, bbRoomID, false); !rs.eof(); rs.moveNext()) {
        const qint64 duration = rs.getInt(QStringLiteral("Duration"));
        const qint64 minStay = rs.getInt(QStringLiteral("MinStay"));
        const QDate end = rs.getDate(QStringLiteral("EndDate")).date();
        if (!(duration == 1 && minStay > 1 && end < lastNight))
            rates << toInt32(rs, QStringLiteral("BBRateID"));
    }
    for (Recordset rs = packageRows(db, arrival, bbRoomID, true); !rs.eof(); rs.moveNext()) {
        const qint64 duration = rs.getInt(QStringLiteral("Duration"));
        const qint64 minStay = rs.getInt(QStringLiteral("MinStay"));
        const QDate end = rs.getDate(QStringLiteral("EndDate")).date();
        const bool endsEarly = duration == 1 && end < lastNight;
        const bool otherLength = duration > 1 && minStay == duration && length != duration;
        if (!endsEarly && !otherLength)
            rates << toInt32(rs, QStringLiteral("BBRateID"));
    }
    return rates;
}

bool hasForeignRateSheets(Database& db)
{
    return db.scalar(QStringLiteral("select count(*) from ratesheet where currencycode <> '' "
                                    "and currencycode not in (select currencycode from bbsetup)"))
               .toLongLong()
        > 0;
}
