/*
 * Prices each night of a stay for one rate code. It keeps one price record per night slot and
 * hands that record, with the guests and the setup terms, to nightPrice. initialise reads the
 * setup and the rate code in one joined query. It then fills the slots from dated rate-sheet rows
 * for a meal-plan rate, or from the first package rate row for a package. Nights after a nightly
 * package's end date, or past a package's duration, are either shared out from a whole package's
 * price or handed to a second calculator chained from the room type's default meal-plan rate.
 * DailyRate and priced delegate those later nights to that chained calculator.
 */
#include "rates/RatesCalculator.h"

#include "fields/ExactMoney.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/DbDate.h"
#include "platform/DbError.h"
#include "rates/LongStay.h"
#include "records/FieldRange.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// Schemes are stored as text; one that is not a number, or none a scheme
// number holds, is a broken rate row, refused naming where it sits.
qint16 schemeNumber(const Recordset& rs, const QString& column)
{
    const QString text = rs.getText(column);
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    // The negated test also refuses NaN and infinity. The bound keeps the magnitude below 32767.5,
    // so "40000" or "x" throws naming the column, while " 2 " is trimmed and read as 2.
    if (!ok || !(std::fabs(d) < 32767.5))
        throw rs.unreadable(rs.columnIndex(column), QStringLiteral("Rate scheme is not a number: \"%1\"").arg(text));
    return toInteger16(d);
}

// The day of a stored date, read from its text: no time zone is involved.
QDate storedDay(const Recordset& rs, const QString& column)
{
    const QString text = rs.getText(column);
    const QDate day = DbDate::dayOf(text);
    // Any text dayOf cannot turn into a valid day is refused with the column name and the raw
    // text.
    if (!day.isValid())
        throw DbError(QStringLiteral("%1 is not a date: \"%2\"").arg(column, text));
    return day;
}

// A key the price is looked up by, refused as a value that cannot be read
// (damaged, or written by another program) with what names it.
qint32 readKey(const Recordset& rs, const QString& column, const QString& what)
{
    const std::optional<qint64> n = rs.whole(rs.columnIndex(column));
    // An empty read or a value outside qint32 is refused rather than truncated; what names the key
    // in the error.
    if (!n || *n < std::numeric_limits<qint32>::min() || *n > std::numeric_limits<qint32>::max())
        throw DbError::unreadable(what);
    return qint32(*n);
}

bool isWeekendNight(const QString& appliesTo, const QDate& night)
{
    const int pos = night.dayOfWeek();  // Monday 1 .. Sunday 7
    // Each character of appliesTo stands for a weekday from Monday, and a '-' marks that day as a
    // weekend night. A Saturday (6) reads character 5. A string too short to reach the day leaves
    // it a weekday, so an empty one prices every night from the weekday columns.
    return appliesTo.size() >= pos && appliesTo.at(pos - 1) == QLatin1Char('-');
}

} // namespace

RatesCalculator::RatesCalculator() = default;
RatesCalculator::~RatesCalculator() = default;

void RatesCalculator::initialise(Database& db, qint32 bbRateID, const QDate& arrival, const QDate& departure,
                                 const NoGuests& guests, qint32 bbRateSheetID)
{
    m_db = &db;
    // The chained calculator is dropped before m_ownGuests because it may point at those guests;
    // the member order keeps the same sequence on destruction.
    m_chained.reset();
    m_ownGuests.reset();
    m_terms = NightPriceTerms{};

    // The setup, the rate code and what it points at, read in one go: a
    // leg is priced with a handful of reads, whatever its length.
    const Recordset head = db.query(
        QStringLiteral("select s.chargessrate, s.childage1, s.childage2, r.source, r.sourceid, "
                       "t.bbrtid, m.bbmealplanid, t.ratescheme, t.maxadults, t.appliesto, "
                       "pr.bbpackageid as prpackageid from (select 1) "
                       "left join (select chargessrate, childage1, childage2 from bbsetup limit 1) s "
                       "left join ratecode r on r.bbrateid = ? "
                       "left join rtmealplan m on r.source = 'R' and m.bbmealplanrc = r.sourceid "
                       "left join roomtype t on t.bbrtid = m.bbrtid "
                       "left join packagert pr on r.source = 'P' and pr.bbprid = r.sourceid"),
        {bbRateID});
    // Every join is a left join from (select 1), so head has a row even when the setup, the rate
    // code or what it points at is missing. A null chargessrate means no setup row.
    const bool hasSetup = !head.isNull(QStringLiteral("chargessrate"));
    m_terms.ChargeSSRate = hasSetup ? head.getText(QStringLiteral("chargessrate")) : QString();

    m_arrival = arrival;
    m_departure = departure;
    m_lastNight = departure.addDays(-1);
    m_nights = static_cast<int>(arrival.daysTo(departure));
    // Slot n holds night n's record, so there are N+1 slots with slot 0 unused. A departure on or
    // before arrival leaves a single empty slot.
    m_nightRates.assign(static_cast<std::size_t>(std::max(m_nights, 0)) + 1, nullptr);
    m_chainedNights = 0;
    m_packageNights = 0;

    m_guests = &guests;
    // Example: 0 adults with 1 child in band 1 and 2 in band 2 become 1 adult, 1 and 1; with no
    // band 2 child, a band 1 child is taken instead. The caller's counts stay untouched.
    if (guests.NoAdults == 0 && guests.Child1 + guests.Child2 > 0) {
        // A room of children alone: the eldest band's first child pays as the adult.
        m_ownGuests = std::make_unique<NoGuests>(guests);
        if (m_ownGuests->Child2 >= 1)
            --m_ownGuests->Child2;
        else
            --m_ownGuests->Child1;
        m_ownGuests->NoAdults = 1;
        m_guests = m_ownGuests.get();
    }

    m_rateSheetID = bbRateSheetID;
    // Rate code 0, or no rate code row, leaves every slot empty. The guests and the sheet are set
    // first so DailyRate and priced still work.
    if (bbRateID == 0 || head.isNull(QStringLiteral("source")))
        return;
    // Child ages are read only when children remain after the swap above and a setup row exists;
    // otherwise m_terms keeps its defaults.
    if (m_guests->Child1 + m_guests->Child2 > 0 && hasSetup) {
        m_terms.ChildAge1 = toInt16(head, QStringLiteral("childage1"));
        m_terms.ChildAge2 = toInt16(head, QStringLiteral("childage2"));
    }

    const QString source = head.getText(QStringLiteral("source"));
    const qint32 sourceID = toInt32(head, QStringLiteral("sourceid"));
    if (source == QLatin1String("R")) {
        if (head.isNull(QStringLiteral("bbrtid")))
            return;
        RoomTypeRates rt;
        rt.BBRTID = toInt32(head, QStringLiteral("bbrtid"));
        // A rate that reached a room type should have a meal-plan key, so an unreadable one throws
        // rather than pricing nothing.
        rt.BBMealPlanID = readKey(head, QStringLiteral("bbmealplanid"),
                                  QStringLiteral("The meal plan of rate %1 cannot be read").arg(bbRateID));
        rt.RateScheme = schemeNumber(head, QStringLiteral("ratescheme"));
        rt.MaxAdults = toInt16(head, QStringLiteral("maxadults"));
        rt.AppliesTo = head.getText(QStringLiteral("appliesto"));
        loadRateSheetRates(rt);
    } else if (source == QLatin1String("P")) {
        if (head.isNull(QStringLiteral("prpackageid")))
            return;
        // sourceID is here the package room-type row, used to find both the rate row and the room
        // type.
        loadPackageRates(toInt32(head, QStringLiteral("prpackageid")), sourceID);
    } else {
        // Any other source names a whole package directly, and that package's rate rows carry the
        // package id as their source id.
        loadPackageRates(sourceID, sourceID);
    }
}

double RatesCalculator::DailyRate(int n) const
{
    if (n < 0 || n >= static_cast<int>(m_nightRates.size()))
        throw std::out_of_range("night " + std::to_string(n) + " is outside the stay");
    // Nights after local belong to the chained calculator, renumbered from its own arrival. With 7
    // nights and 3 chained, local is 4 and night 6 is its night 2. Without a chain, the slot is
    // priced as it stands.
    const int local = m_nights - m_chainedNights;
    if (n > local && m_chained)
        return m_chained->DailyRate(n - local);
    return nightPrice(m_nightRates[static_cast<std::size_t>(n)].get(), *m_guests, m_terms);
}

bool RatesCalculator::priced(int n) const
{
    // Unlike DailyRate, night 0 throws here.
    if (n < 1 || n >= static_cast<int>(m_nightRates.size()))
        throw std::out_of_range("night " + std::to_string(n) + " is outside the stay");
    const int local = m_nights - m_chainedNights;
    if (n > local && m_chained)
        return m_chained->priced(n - local);
    // Nights covered by a duration package count as priced even though only slot 1 holds the
    // package record.
    return n <= m_packageNights || m_nightRates[static_cast<std::size_t>(n)] != nullptr;
}

void RatesCalculator::fillNights(Record record, int first, int last)
{
    // A null record becomes an empty one, so any slot filled here counts as priced.
    if (!record)
        record = std::make_shared<const RatesRT>();
    // The range is clipped to 1..N: fillNights(r, 2, 1) on a one-night stay writes nothing.
    last = std::min(last, m_nights);
    for (int slot = std::max(first, 1); slot <= last; ++slot)
        m_nightRates[static_cast<std::size_t>(slot)] = record;
}

void RatesCalculator::loadRateSheetRates(const RoomTypeRates& rt)
{
    Database& db = *m_db;
    const qint32 rtID = rt.BBRTID;
    const qint16 scheme = rt.RateScheme;
    const qint16 maxAdults = rt.MaxAdults;
    const QString& appliesTo = rt.AppliesTo;

    LongStay longStay;
    // Each person price, and each child rate flagged 'R', passes through applyDiscount with the
    // room type and the stay length.
    longStay.initialise(db, m_rateSheetID, m_arrival);

    // Type "1" rows first, so a type "2" row wins on the nights both cover.
    for (Recordset rs = db.query(QStringLiteral("select * from rates where bbrtid = ? and bbratesheetid = ? "
                                                "and ratetype in ('1', '2') and bbmealplanid = ? "
                                                "and startdate <= ? and enddate >= ? "
                                                "order by ratetype, rowid"),
                                 {rtID, m_rateSheetID, rt.BBMealPlanID, sqlDate(m_lastNight), sqlDate(m_arrival)});
         !rs.eof(); rs.moveNext()) {
        // Each row's dates are clipped to the stay. The query already keeps only rows starting on
        // or before the last night and ending on or after arrival.
        const QDate first = std::max(storedDay(rs, QStringLiteral("StartDate")), m_arrival);
        const QDate last = std::min(storedDay(rs, QStringLiteral("EndDate")), m_lastNight);
        // One record for the weekday columns and one for the weekend columns,
        // made when a night first needs it.
        Record byPrefix[2];
        // Later rows overwrite earlier ones night by night, so within one type the highest rowid
        // wins.
        for (QDate night = first; night <= last; night = night.addDays(1)) {
            const bool weekend = isWeekendNight(appliesTo, night);
            Record& record = byPrefix[weekend ? 1 : 0];
            if (!record) {
                // Weekend prices come from the same columns with a leading w, such as wpax1; the
                // child flags have one column for both.
                const QString w = weekend ? QStringLiteral("w") : QString();
                auto r = std::make_shared<RatesRT>();
                r->RateScheme = scheme;
                r->AppliesTo = appliesTo;
                r->MaxAdults = maxAdults;
                for (int k = 1; k <= 5; ++k)
                    r->setPax(k, longStay.applyDiscount(rtID, m_nights,
                                                        rs.getDouble(w + QStringLiteral("pax") + QString::number(k))));
                r->ChildFlag1 = rs.getText(QStringLiteral("ChildFlag1"));
                r->ChildFlag2 = rs.getText(QStringLiteral("ChildFlag2"));
                r->ChildRate1 = rs.getDouble(w + QStringLiteral("childrate1"));
                r->ChildRate2 = rs.getDouble(w + QStringLiteral("childrate2"));
                if (r->ChildFlag1 == QLatin1String("R"))
                    r->ChildRate1 = longStay.applyDiscount(rtID, m_nights, r->ChildRate1);
                if (r->ChildFlag2 == QLatin1String("R"))
                    r->ChildRate2 = longStay.applyDiscount(rtID, m_nights, r->ChildRate2);
                record = std::move(r);
            }
            // The arrival night is slot 1, so a night 2 days after arrival goes in slot 3.
            const int slot = static_cast<int>(m_arrival.daysTo(night)) + 1;
            fillNights(record, slot, slot);
        }
    }
}

void RatesCalculator::loadPackageRates(qint32 bbPackageID, qint32 sourceID)
{
    Database& db = *m_db;
    m_chainedNights = 0;
    const Recordset rs = db.query(QStringLiteral("select package.enddate, package.ratescheme, package.blockall, "
                                                 "package.duration, packagerate.pax1, packagerate.pax2, "
                                                 "packagerate.pax3, packagerate.pax4, packagerate.pax5, "
                                                 "packagerate.childflag1, packagerate.childrate1, "
                                                 "packagerate.childflag2, packagerate.childrate2 "
                                                 "from package join packagerate "
                                                 "on package.bbpackageid = packagerate.bbpackageid "
                                                 "where package.bbpackageid = ? and packagerate.sourceid = ? "
                                                 "and packagerate.bbratesheetid = ? order by packagerate.rowid"),
                                  {bbPackageID, sourceID, m_rateSheetID});
    // Only the first rate row by rowid is read; with none, every night stays unpriced.
    if (rs.eof())
        return;
    auto package = std::make_shared<RatesRT>();
    package->RateScheme = schemeNumber(rs, QStringLiteral("RateScheme"));
    for (int k = 1; k <= 5; ++k)
        package->setPax(k, rs.getDouble(QStringLiteral("pax") + QString::number(k)));
    package->ChildFlag1 = rs.getText(QStringLiteral("ChildFlag1"));
    package->ChildRate1 = rs.getDouble(QStringLiteral("ChildRate1"));
    package->ChildFlag2 = rs.getText(QStringLiteral("ChildFlag2"));
    package->ChildRate2 = rs.getDouble(QStringLiteral("ChildRate2"));
    const QDate endDate = storedDay(rs, QStringLiteral("EndDate"));
    const qint64 duration = toInt16(rs, QStringLiteral("Duration"));
    // BlockAll "N" ties the package to one room type. That room type's scheme replaces the
    // package's, and its maximum adults is capped at 5; a whole package takes 5.
    const bool perRoomType = rs.getText(QStringLiteral("BlockAll")) == QLatin1String("N");

    qint32 rtID = 0;
    if (perRoomType) {
        const Recordset rt = db.query(QStringLiteral("select roomtype.bbrtid, roomtype.ratescheme, roomtype.maxadults "
                                                     "from roomtype join packagert on roomtype.bbrtid = packagert.bbrtid "
                                                     "where packagert.bbpackageid = ? and packagert.bbprid = ?"),
                                      {bbPackageID, sourceID});
        // A per-room-type package without its room type prices nothing, not even night 1.
        if (rt.eof())
            return;
        rtID = toInt32(rt, QStringLiteral("BBRTID"));
        package->RateScheme = schemeNumber(rt, QStringLiteral("RateScheme"));
        package->MaxAdults = static_cast<qint16>(std::min<qint64>(toInt16(rt, QStringLiteral("MaxAdults")), 5));
    } else {
        package->MaxAdults = 5;
    }

    const Record record = package;
    // Night 1 always carries the package record, whatever the duration.
    fillNights(record, 1, 1);
    if (duration == 1) {
        // A nightly package, valid until its end date.
        const int beyond = static_cast<int>(endDate.daysTo(m_lastNight));
        if (beyond <= 0) {
            fillNights(record, 2, m_nights);
        } else {
            const int packageNights = m_nights - beyond;
            fillNights(record, 2, packageNights);
            m_chainedNights = beyond;
            chainFrom(rtID, m_arrival.addDays(packageNights));
        }
        return;
    }
    // The package price covers Duration nights and is charged on the arrival night.
    const int packageNights = static_cast<int>(std::min<qint64>(duration, m_nights));
    m_packageNights = packageNights;
    m_chainedNights = m_nights - packageNights;
    if (m_chainedNights <= 0)
        return;
    if (perRoomType) {
        chainFrom(rtID, m_arrival.addDays(packageNights));
        return;
    }
    // A whole package divides its price over its nights, so a duration of 0 or less cannot be
    // shared and throws.
    if (packageNights <= 0)
        throw DbError(QStringLiteral("Package %1 has a duration of %2 nights").arg(bbPackageID).arg(duration));
    // The share sets only pax(2) and keeps RateScheme 0, the unit price. A pax(2) of 300 over 3
    // package nights gives ExactMoney's quotient of 300 by 3 for each later night.
    auto share = std::make_shared<RatesRT>();
    share->setPax(2, ExactMoney::quotient(package->pax(2), packageNights));
    fillNights(share, packageNights + 1, m_nights);
}

void RatesCalculator::chainFrom(qint32 bbRTID, const QDate& start)
{
    // The nights past the package go at the room type's default meal-plan
    // rate: one that cannot be told (its default or a meal plan another
    // program damaged) prices nothing rather than a rate nobody chose.
    std::optional<qint32> rateID;
    // Rates are read in rate id order, and the loop stops at the first one whose meal plan is the
    // room type's default. An unreadable key in any row read before then throws.
    for (Recordset rs = m_db->query(QStringLiteral("select ratecode.bbrateid, rtmealplan.bbmealplanid, "
                                                   "roomtype.defaultmealplanid from ratecode "
                                                   "join rtmealplan on rtmealplan.bbmealplanrc = ratecode.sourceid "
                                                   "join roomtype on roomtype.bbrtid = rtmealplan.bbrtid "
                                                   "where roomtype.bbrtid = ? and ratecode.source = 'R' "
                                                   "order by ratecode.bbrateid"),
                                    {bbRTID});
         !rs.eof() && !rateID; rs.moveNext()) {
        const qint32 byDefault =
            readKey(rs, QStringLiteral("defaultmealplanid"),
                    QStringLiteral("The default meal plan of room type %1 cannot be read").arg(bbRTID));
        const qint32 mealPlan =
            readKey(rs, QStringLiteral("bbmealplanid"),
                    QStringLiteral("A meal plan of room type %1 cannot be read").arg(bbRTID));
        if (mealPlan == byDefault)
            rateID = toInt32(rs, QStringLiteral("bbrateid"));
    }
    // No default rate leaves the chained nights without a record.
    if (!rateID)
        return;
    m_chained = std::make_unique<RatesCalculator>();
    // The chain gets m_guests, already adjusted for a room of children, so NoAdults is 1 and the
    // swap is not made twice. It prices from start to departure on the same rate sheet.
    m_chained->initialise(*m_db, *rateID, start,
                          m_departure, *m_guests, m_rateSheetID);
}
