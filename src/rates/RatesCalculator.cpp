#include "rates/RatesCalculator.h"

#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/DbError.h"
#include "rates/LongStay.h"
#include "rates/RateCode.h"
#include "records/BBSetup.h"
#include "records/FieldRange.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// Schemes are stored as text; one that is not a number is a broken rate row.
qint16 schemeNumber(const QString& text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok)
        throw DbError(QStringLiteral("Rate scheme is not a number: \"%1\"").arg(text));
    return toInteger16(d);
}

bool isWeekendNight(const QString& appliesTo, const QDate& night)
{
    const int pos = night.dayOfWeek();  // Monday 1 .. Sunday 7
    return appliesTo.size() >= pos && appliesTo.at(pos - 1) == QLatin1Char('-');
}

} // namespace

RatesCalculator::RatesCalculator() = default;
RatesCalculator::~RatesCalculator() = default;

void RatesCalculator::initialise(Database& db, qint32 bbRateID, const QDate& arrival, const QDate& departure,
                                 const NoGuests& guests, qint32 bbRateSheetID)
{
    m_db = &db;
    m_chained.reset();
    m_ownGuests.reset();
    m_terms = NightPriceTerms{};

    BBSetup setup;
    setup.fetch(db);
    m_terms.ChargeSSRate = setup.ChargeSSRate;

    m_arrival = arrival;
    m_departure = departure;
    m_lastNight = departure.addDays(-1);
    m_nights = static_cast<int>(arrival.daysTo(departure));
    m_nightRates.assign(static_cast<std::size_t>(std::max(m_nights, 0)) + 1, nullptr);
    m_chainedNights = 0;

    m_guests = &guests;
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
    if (bbRateID == 0)
        return;
    RateCode rate;
    if (!rate.fetch(db, bbRateID))
        return;
    if (m_guests->Child1 + m_guests->Child2 > 0) {
        // The child policy is the setup's bands, read above.
        m_terms.ChildAge1 = setup.ChildAge1;
        m_terms.ChildAge2 = setup.ChildAge2;
    }

    if (rate.Source == QLatin1String("R")) {
        loadRateSheetRates(rate.SourceID);
    } else if (rate.Source == QLatin1String("P")) {
        const QVariant package =
            db.scalar(QStringLiteral("select bbpackageid from packagert where bbprid = ?"), {rate.SourceID});
        if (package.isNull())
            return;
        loadPackageRates(checkedRange<qint32>(package.toLongLong(), QStringLiteral("BBPackageID")), rate.SourceID);
    } else {
        loadPackageRates(rate.SourceID, rate.SourceID);
    }
}

double RatesCalculator::DailyRate(int n) const
{
    if (n < 0 || n >= static_cast<int>(m_nightRates.size()))
        throw std::out_of_range("night " + std::to_string(n) + " is outside the stay");
    const int local = m_nights - m_chainedNights;
    if (n > local && m_chained)
        return m_chained->DailyRate(n - local);
    return nightPrice(m_nightRates[static_cast<std::size_t>(n)].get(), *m_guests, m_terms);
}

void RatesCalculator::fillNights(Record record, int first, int last)
{
    if (!record)
        record = std::make_shared<const RatesRT>();
    last = std::min(last, m_nights);
    for (int slot = std::max(first, 1); slot <= last; ++slot)
        m_nightRates[static_cast<std::size_t>(slot)] = record;
}

void RatesCalculator::loadRateSheetRates(qint32 bbMealPlanRC)
{
    Database& db = *m_db;
    const Recordset rt = db.query(QStringLiteral("select roomtype.bbrtid, rtmealplan.bbmealplanid, "
                                                 "roomtype.ratescheme, roomtype.maxadults, roomtype.appliesto "
                                                 "from roomtype join rtmealplan on roomtype.bbrtid = rtmealplan.bbrtid "
                                                 "where rtmealplan.bbmealplanrc = ?"),
                                  {bbMealPlanRC});
    if (rt.eof())
        return;
    const qint32 rtID = toInt32(rt, QStringLiteral("BBRTID"));
    const qint32 mealPlan = toInt32(rt, QStringLiteral("BBMealPlanID"));
    const qint16 scheme = schemeNumber(rt.getText(QStringLiteral("RateScheme")));
    const qint16 maxAdults = toInt16(rt, QStringLiteral("MaxAdults"));
    const QString appliesTo = rt.getText(QStringLiteral("AppliesTo"));

    LongStay longStay;
    longStay.initialise(db, m_rateSheetID, m_arrival);

    // Type "1" rows first, so a type "2" row wins on the nights both cover.
    for (Recordset rs = db.query(QStringLiteral("select * from rates where bbrtid = ? and bbratesheetid = ? "
                                                "and ratetype in ('1', '2') and bbmealplanid = ? "
                                                "and startdate <= ? and enddate >= ? "
                                                "order by ratetype, rowid"),
                                 {rtID, m_rateSheetID, mealPlan, sqlDate(m_lastNight), sqlDate(m_arrival)});
         !rs.eof(); rs.moveNext()) {
        const QDate first = std::max(rs.getDate(QStringLiteral("StartDate")).date(), m_arrival);
        const QDate last = std::min(rs.getDate(QStringLiteral("EndDate")).date(), m_lastNight);
        // One record for the weekday columns and one for the weekend columns,
        // made when a night first needs it.
        Record byPrefix[2];
        for (QDate night = first; night <= last; night = night.addDays(1)) {
            const bool weekend = isWeekendNight(appliesTo, night);
            Record& record = byPrefix[weekend ? 1 : 0];
            if (!record) {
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
    if (rs.eof())
        return;
    auto package = std::make_shared<RatesRT>();
    package->RateScheme = schemeNumber(rs.getText(QStringLiteral("RateScheme")));
    for (int k = 1; k <= 5; ++k)
        package->setPax(k, rs.getDouble(QStringLiteral("pax") + QString::number(k)));
    package->ChildFlag1 = rs.getText(QStringLiteral("ChildFlag1"));
    package->ChildRate1 = rs.getDouble(QStringLiteral("ChildRate1"));
    package->ChildFlag2 = rs.getText(QStringLiteral("ChildFlag2"));
    package->ChildRate2 = rs.getDouble(QStringLiteral("ChildRate2"));
    const QDate endDate = rs.getDate(QStringLiteral("EndDate")).date();
    const qint64 duration = rs.getInt(QStringLiteral("Duration"));
    const bool perRoomType = rs.getText(QStringLiteral("BlockAll")) == QLatin1String("N");

    qint32 rtID = 0;
    if (perRoomType) {
        const Recordset rt = db.query(QStringLiteral("select roomtype.bbrtid, roomtype.ratescheme, roomtype.maxadults "
                                                     "from roomtype join packagert on roomtype.bbrtid = packagert.bbrtid "
                                                     "where packagert.bbpackageid = ? and packagert.bbprid = ?"),
                                      {bbPackageID, sourceID});
        if (rt.eof())
            return;
        rtID = toInt32(rt, QStringLiteral("BBRTID"));
        package->RateScheme = schemeNumber(rt.getText(QStringLiteral("RateScheme")));
        package->MaxAdults = static_cast<qint16>(std::min<qint64>(toInt16(rt, QStringLiteral("MaxAdults")), 5));
    } else {
        package->MaxAdults = 5;
    }

    const Record record = package;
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
    m_chainedNights = m_nights - packageNights;
    if (m_chainedNights <= 0)
        return;
    if (perRoomType) {
        chainFrom(rtID, m_arrival.addDays(packageNights));
        return;
    }
    if (packageNights <= 0)
        throw DbError(QStringLiteral("Package %1 has a duration of %2 nights").arg(bbPackageID).arg(duration));
    auto share = std::make_shared<RatesRT>();
    share->setPax(2, package->pax(2) / packageNights);
    fillNights(share, packageNights + 1, m_nights);
}

void RatesCalculator::chainFrom(qint32 bbRTID, const QDate& start)
{
    const QVariant rateID = m_db->scalar(
        QStringLiteral("select ratecode.bbrateid from ratecode "
                       "join rtmealplan on rtmealplan.bbmealplanrc = ratecode.sourceid "
                       "join roomtype on roomtype.bbrtid = rtmealplan.bbrtid "
                       "and roomtype.defaultmealplanid = rtmealplan.bbmealplanid "
                       "where roomtype.bbrtid = ? and ratecode.source = 'R' order by ratecode.bbrateid limit 1"),
        {bbRTID});
    if (rateID.isNull())
        return;
    m_chained = std::make_unique<RatesCalculator>();
    m_chained->initialise(*m_db, checkedRange<qint32>(rateID.toLongLong(), QStringLiteral("BBRateID")), start,
                          m_departure, *m_guests, m_rateSheetID);
}
