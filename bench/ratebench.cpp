// Times the price engine over a year of bookings of a large demo diary: every
// night of every booked room arriving in the year, against the floor of
// reading the same rate rows with one prepared query per room and stay.
// deskvel-ratebench [--rooms N] [--years Y] [--repeat R]
#include "LargeDiary.h"

#include "fields/qvLib.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/DbError.h"
#include "platform/DbKey.h"
#include "platform/ProgramFolder.h"
#include "platform/Transaction.h"
#include "rates/NoGuests.h"
#include "rates/RatesCalculator.h"
#include "records/Schema.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// One guest row of a booking, as the engine is given it. roomTypeID and mealPlanID come from the
// rate's source and serve only the floor query.
struct Leg {
    qint32 rateID;
    qint32 rateSheetID;
    QDate arrival;
    QDate departure;
    NoGuests guests;
    qint32 roomTypeID;  // of the rate, for the floor
    qint32 mealPlanID;
};

double msSince(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// First builds a map from each rate whose source is 'R' to its room type and meal plan, joined
// through sourceid. Then it reads every guest row arriving between first and last, both included,
// in booking and guest order so that each run meets the legs in the same order.
std::vector<Leg> legsOfYear(Database& db, const QDate& first, const QDate& last)
{
    QHash<qint32, std::pair<qint32, qint32>> rateSource;
    for (Recordset rs = db.query(QStringLiteral("select ratecode.bbrateid, rtmealplan.bbrtid, rtmealplan.bbmealplanid "
                                                "from ratecode join rtmealplan on rtmealplan.bbmealplanrc = ratecode.sourceid "
                                                "where ratecode.source = 'R'"));
         !rs.eof(); rs.moveNext())
        rateSource.insert(static_cast<qint32>(rs.getInt(QStringLiteral("bbrateid"))),
                          {static_cast<qint32>(rs.getInt(QStringLiteral("bbrtid"))),
                           static_cast<qint32>(rs.getInt(QStringLiteral("bbmealplanid")))});
    std::vector<Leg> legs;
    for (Recordset rs = db.query(QStringLiteral("select guest.bbrateid, guest.bbroomid, guest.noadults, guest.child1, "
                                                "guest.child2, booking.bbratesheetid, booking.fromdate, booking.todate "
                                                "from booking join guest on guest.bbbookingid = booking.bbbookingid "
                                                "where booking.fromdate >= ? and booking.fromdate <= ? "
                                                "order by booking.bbbookingid, guest.bbguestid"),
                                 {sqlDate(first), sqlDate(last)});
         !rs.eof(); rs.moveNext()) {
        Leg l;
        l.rateID = static_cast<qint32>(rs.getInt(QStringLiteral("bbrateid")));
        l.rateSheetID = static_cast<qint32>(rs.getInt(QStringLiteral("bbratesheetid")));
        l.arrival = rs.getDate(QStringLiteral("fromdate")).date();
        l.departure = rs.getDate(QStringLiteral("todate")).date();
        l.guests.BBRoomID = static_cast<qint32>(rs.getInt(QStringLiteral("bbroomid")));
        l.guests.NoAdults = static_cast<qint16>(rs.getInt(QStringLiteral("noadults")));
        l.guests.Child1 = static_cast<qint16>(rs.getInt(QStringLiteral("child1")));
        l.guests.Child2 = static_cast<qint16>(rs.getInt(QStringLiteral("child2")));
        // A rate missing from the map gives a default pair of zeros, so that leg's floor query is
        // keyed on zero ids.
        const auto source = rateSource.value(l.rateID);
        l.roomTypeID = source.first;
        l.mealPlanID = source.second;
        legs.push_back(l);
    }
    return legs;
}

// Every night of every leg through the engine; the sum keeps the work honest.
double priceAll(Database& db, const std::vector<Leg>& legs, long& nights)
{
    // nights is reset here, so the caller's count covers this call only.
    double sum = 0;
    nights = 0;
    // One transaction spans the whole pass rather than one per leg.
    Transaction read(db);
    RatesCalculator calc;
    for (const Leg& l : legs) {
        // The calculator is reused and initialised again for each leg; nights are numbered from 1
        // to calc.nights(), and each daily rate is rounded before it is added.
        calc.initialise(db, l.rateID, l.arrival, l.departure, l.guests, l.rateSheetID);
        for (int n = 1; n <= calc.nights(); ++n)
            sum += roundAmount(calc.DailyRate(n));
        nights += calc.nights();
    }
    return sum;
}

// The least a price needs: the leg's rate rows, read once with one query.
double readRateRows(Database& db, const std::vector<Leg>& legs)
{
    // A rate row matches when it starts on or before the stay's last night (the day before
    // departure) and ends on or after arrival. For an arrival on 10 March and departure on 13
    // March, a row ending on 10 March matches but a row starting on 13 March does not.
    double sum = 0;
    Transaction read(db);
    for (const Leg& l : legs) {
        for (Recordset rs = db.query(QStringLiteral("select * from rates where bbrtid = ? and bbratesheetid = ? "
                                                    "and ratetype in ('1', '2') and bbmealplanid = ? "
                                                    "and startdate <= ? and enddate >= ? order by ratetype, rowid"),
                                     {l.roomTypeID, l.rateSheetID, l.mealPlanID, sqlDate(l.departure.addDays(-1)),
                                      sqlDate(l.arrival)});
             !rs.eof(); rs.moveNext()) {
            // All ten pax columns of each row are summed so that each one is actually read, not
            // just fetched as a row.
            for (const char* c : {"pax1", "pax2", "pax3", "pax4", "pax5", "wpax1", "wpax2", "wpax3", "wpax4", "wpax5"})
                sum += rs.getDouble(QLatin1String(c));
        }
    }
    return sum;
}

double median(std::vector<double> v)
{
    // Takes the middle of the sorted copy, the upper middle for an even count; repeat is at least
    // 1, so v is never empty.
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    LargeDiary diary;
    diary.readOptions(app, QStringLiteral("Timed runs of each."), 5, 1);
    const int repeat = diary.repeat;
    const QString path = diary.path;
    const QByteArray key = diary.key;

    try {
        diary.make();
        auto db = Database::open(path, key);
        // The year of today's date, from 1 January to 31 December.
        const QDate first(Clock::today().year(), 1, 1);
        const QDate last(first.year(), 12, 31);
        const std::vector<Leg> legs = legsOfYear(*db, first, last);

        long nights = 0;
        // This untimed pass warms the cache, and its total and night count are the ones printed;
        // the floor is warmed on the next line as well.
        const double total = priceAll(*db, legs, nights);  // warm the cache
        readRateRows(*db, legs);
        std::printf("year %d: %zu booked rooms, %ld nights, priced %.2f%s\n", first.year(), legs.size(), nights, total,
                    key.isEmpty() ? "" : " (encrypted)");

        std::vector<double> engine, floor;
        // Engine and floor are timed in turns within each repeat, so both meet the same cache
        // state.
        for (int i = 0; i < repeat; ++i) {
            QElapsedTimer t;
            t.start();
            long n = 0;
            priceAll(*db, legs, n);
            engine.push_back(msSince(t));
            t.restart();
            readRateRows(*db, legs);
            floor.push_back(msSince(t));
        }
        const double e = median(engine);
        const double f = median(floor);
        // Milliseconds times 1000 over nights gives microseconds a night; a year with no nights
        // prints 0 rather than dividing by zero.
        std::printf("price every night of the year: median %.1f ms (%.2f us a night)\n", e,
                    nights ? 1000.0 * e / static_cast<double>(nights) : 0.0);
        std::printf("floor, one query of rate rows per booked room: median %.1f ms\n", f);
        // A floor median of zero prints a ratio of 0 instead of dividing by zero.
        std::printf("ratio price_year %.1f\n", f > 0 ? e / f : 0.0);
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
