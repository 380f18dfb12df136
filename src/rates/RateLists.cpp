/*
 * Works out which rates a room can be quoted for a stay. The room type's meal-plan rates come
 * first, with the default at the head, followed by room-type packages and then whole packages
 * offered on the arrival date that fit the stay. Rows with values that cannot be read are left out
 * and noted in the caller's UnreadRows. defaultKnown, when passed, reports whether the head of the
 * list is certainly the default.
 */
#include "rates/RateLists.h"

#include "app/MlStringModule.h"
#include "app/UnreadRows.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "rates/MealPlanCodes.h"
#include "records/FieldRange.h"
#include "records/ListCells.h"

namespace {

// Package rates offered on the arrival date; room type packages join the
// rate code on their packagert key, whole packages on the package key.
Recordset packageRows(Database& db, const QDate& arrival, qint32 bbRoomID, bool wholePackage)
{
    // Room-type packages (source "P") match ratecode.sourceid against packagert.bbprid, and whole
    // packages (source "B") against the package key. distinct drops repeated rows with identical
    // values.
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

QList<qint32> getApplicableRates(Database& db, const QDate& arrival, const QDate& departure, qint32 bbRoomID,
                                 UnreadRows& unread, bool* defaultKnown)
{
    // lastNight is the night before departure, and length counts nights: arriving on the 10th and
    // leaving on the 13th gives 3 nights and a last night on the 12th.
    const QDate lastNight = departure.addDays(-1);
    const qint64 length = arrival.daysTo(departure);

    // Read as the lists read: a meal plan another program damaged leaves its
    // rate out (it can be neither described nor priced), a damaged default
    // leaves the rates in the order read with none taken as the default.
    QList<qint32> mealPlanRates;
    int defaultRow = -1;
    bool defaultRead = true;
    bool mealPlanUnread = false;
    const qint16 planCount = MealPlanCodes().Count();
    for (Recordset rs = db.query(QStringLiteral("select ratecode.bbrateid, rtmealplan.bbmealplanid, "
                                                "roomtype.defaultmealplanid, roomtype.rtname from room "
                                                "join roomtype on room.bbrtid = roomtype.bbrtid "
                                                "join rtmealplan on roomtype.bbrtid = rtmealplan.bbrtid "
                                                "join ratecode on rtmealplan.bbmealplanrc = ratecode.sourceid "
                                                "where room.bbroomid = ? and ratecode.source = 'R' "
                                                "order by ratecode.bbrateid"),
                                 {bbRoomID});
         !rs.eof(); rs.moveNext()) {
        const qint32 rateID = toInt32(rs, QStringLiteral("BBRateID"));
        const QString typeName = rs.getText(QStringLiteral("RTName"));
        ListCells cells(rs);
        std::optional<qint32> mealPlan = cells.whole(QStringLiteral("BBMealPlanID"));
        // A number that is no plan's code (-1, 8) is as damaged as a text.
        if (mealPlan && (*mealPlan < 1 || *mealPlan > planCount))
            mealPlan.reset();
        const std::optional<qint32> byDefault = cells.whole(QStringLiteral("DefaultMealPlanID"));
        // Every row notes whether its room type's default was read; the message is built by the
        // lambda and carries the type name.
        unread.note(byDefault.has_value(), [&] {
            return getString(66033, QStringLiteral("Room type %1: its default meal plan (no rate is taken as the "
                                                   "default)"))
                .arg(typeName);
        });
        // A single unreadable default clears defaultRead for the whole result.
        defaultRead = defaultRead && byDefault;
        if (!mealPlan) {
            mealPlanUnread = true;
            unread.note(false, [&] {
                return getString(66032, QStringLiteral("Room type %1: rate %2, whose meal plan cannot be read (not "
                                                       "offered)"))
                    .arg(typeName)
                    .arg(rateID);
            });
            continue;
        }
        // defaultRow is the position the rate is about to take in mealPlanRates; a later row with
        // the same plan replaces it.
        if (byDefault && *mealPlan == *byDefault)
            defaultRow = static_cast<int>(mealPlanRates.size());
        mealPlanRates << rateID;
    }
    QList<qint32> rates;
    if (!mealPlanRates.isEmpty()) {
        // The default moves to the front and the rest keep key order; when no rate matched the
        // default, the lowest key leads. Rates 11, 12 and 13 with the default at 12 give 12, 11,
        // 13.
        rates << mealPlanRates.takeAt(defaultRow < 0 ? 0 : defaultRow);
        rates << mealPlanRates;
    }
    // A default matching none of the plans read may be the one left out.
    if (defaultKnown)
        *defaultKnown = defaultRead && (defaultRow >= 0 || !mealPlanUnread);

    // A package whose length, minimum stay or last day another program
    // damaged cannot be told to fit the stay: not offered, named once.
    const auto offerPackages = [&](bool wholePackage) {
        for (Recordset rs = packageRows(db, arrival, bbRoomID, wholePackage); !rs.eof(); rs.moveNext()) {
            const qint32 rateID = toInt32(rs, QStringLiteral("BBRateID"));
            ListCells cells(rs);
            const std::optional<qint16> duration = cells.whole<qint16>(QStringLiteral("Duration"));
            const std::optional<qint32> minStay = cells.whole(QStringLiteral("MinStay"));
            const std::optional<QDate> end = cells.day(QStringLiteral("EndDate"));
            // Each package row notes whether all three values were read, and the row is skipped
            // when any was not.
            unread.note(cells.readInFull(), [&] {
                return getString(66110, QStringLiteral("Rate %1, a package whose length, minimum stay or last day "
                                                       "cannot be read (not offered)"))
                    .arg(rateID);
            });
            if (!cells.readInFull())
                continue;
            // A one-night package whose last day falls before the stay's last night ends early.
            const bool endsEarly = *duration == 1 && *end < lastNight;
            // A whole package must not end early. One longer than a night whose minimum stay
            // equals its length fits only a stay of exactly that length, so a 7-night package with
            // minimum stay 7 is left out of a 6- or 8-night stay. A room-type package is left out
            // only when it ends early and needs more than one night.
            const bool fits = wholePackage ? !endsEarly && !(*duration > 1 && *minStay == *duration &&
                                                              length != *duration)
                                           : !(endsEarly && *minStay > 1);
            if (fits)
                rates << rateID;
        }
    };
    // Room-type packages are listed before whole packages, and each kind comes in rate key order.
    offerPackages(false);
    offerPackages(true);
    return rates;
}

bool hasForeignRateSheets(Database& db)
{
    // A sheet counts as foreign when its currency is set and is not one of the currency codes in
    // bbsetup.
    return db.scalar(QStringLiteral("select count(*) from ratesheet where currencycode <> '' "
                                    "and currencycode not in (select currencycode from bbsetup)"))
               .toLongLong()
        > 0;
}
