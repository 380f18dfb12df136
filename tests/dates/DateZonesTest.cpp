// Run once per time zone (CTest sets TZ): zones whose clocks skip midnight
// (America/Santiago on 8 September 2024, Asia/Tehran on 22 March 2022), one
// that moves by half an hour (Australia/Lord_Howe) and UTC.
#include "bookings/BookingFixture.h"

#include "bookings/BookingCreation.h"
#include "bookings/Provisional.h"
#include "bookings/ViewBooking.h"
#include "clients/ClientHistory.h"
#include "fields/qvLib.h"
#include "platform/Clock.h"
#include "platform/DbDate.h"
#include "rates/viewRates.h"
#include "records/Booking.h"
#include "support/NamedChild.h"

#include <QDateEdit>
#include <algorithm>

namespace
{

// The zone exactly as the process sees it. It is empty when TZ is unset, and then no zone-specific
// case matches.
QString zone()
{
    return QString::fromLocal8Bit(qgetenv("TZ"));
}

// The days of the table: a skipped midnight in each zone that has one, the
// ends of months and of a year.
const QDate kDays[] = {{2024, 9, 8}, {2022, 3, 22}, {2024, 10, 6}, {2024, 4, 7}, {2024, 1, 31},
                       {2024, 2, 29}, {2024, 12, 31}, {2025, 1, 1}, {1899, 12, 30}};

class DateZones : public BookingTest
{
protected:
    // Rate rows covering all of 2022 and 2025 give the Tehran and New Year stays below a rate for
    // every night.
    void SetUp() override
    {
        BookingTest::SetUp();
        for (const int year : {2022, 2025}) {
            RateRow other;
            other.start = {year, 1, 1};
            other.end = {year, 12, 31};
            rates(other);
        }
    }
    // The first column of every row as text, in the order the query returns them.
    QStringList column(const QString& sql, const QVariantList& params)
    {
        QStringList got;
        for (Recordset rs = db().query(sql, params); !rs.eof(); rs.moveNext())
            got << rs.value(0).toString();
        return got;
    }
    // Expected stored text for consecutive midnights. For example, 30 December 2024 with 2 days
    // gives "2024-12-30 00:00:00" and "2024-12-31 00:00:00".
    static QStringList stored(const QDate& from, int days)
    {
        QStringList texts;
        for (int i = 0; i < days; ++i)
            texts << from.addDays(i).toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
        return texts;
    }
};

// Confirms that TZ took effect. Midnight on 8 September 2024 is an invalid local time only in
// Santiago, and noon on 1 January 2024 in Lord Howe is on summer time, 11 × 3600 = 39600 seconds
// ahead of UTC.
TEST_F(DateZones, TheZoneIsInForce)
{
    const QDate santiagoGap(2024, 9, 8);
    const bool gap = !QDateTime(santiagoGap, QTime(0, 0)).isValid();
    EXPECT_EQ(gap, zone() == QLatin1String("America/Santiago")) << zone().toStdString();
    if (zone() == QLatin1String("Australia/Lord_Howe")) {
        EXPECT_EQ(QDateTime(QDate(2024, 1, 1), QTime(12, 0)).offsetFromUtc(), 11 * 3600);
    }
}

TEST_F(DateZones, EachDayIsWrittenAndReadBackAsItself)
{
    db().execute(QStringLiteral("create table days (n integer, asdate text, asvalue text)"));
    // Each day is checked both ways: text to value and value to text, date-only text, the SQL
    // form, and dd/MM/yyyy input. The day is also stored as a QDate and as a DbDate value, keyed
    // by its Julian day number, and both must come back as the same midnight text.
    for (const QDate& day : kDays) {
        const QString text = day.toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(DbDate::toText(day), text);
        EXPECT_TRUE(DbDate::at(day).isValid());
        EXPECT_EQ(DbDate::toText(DbDate::at(day)), text);
        EXPECT_EQ(DbDate::fromText(text), DbDate::at(day));
        EXPECT_EQ(DbDate::fromText(text.left(10)), DbDate::at(day));
        EXPECT_EQ(sqlDate(day), text);
        EXPECT_EQ(parseShortDate(day.toString(QStringLiteral("dd/MM/yyyy"))).date(), day);
        db().execute(QStringLiteral("insert into days values (?, ?, ?)"), {day.toJulianDay(), day, DbDate::at(day)});
        Recordset rs = db().query(QStringLiteral("select asdate, asvalue from days where n = ?"), {day.toJulianDay()});
        EXPECT_EQ(rs.getText(QStringLiteral("asdate")), text);
        EXPECT_EQ(rs.getText(QStringLiteral("asvalue")), text);
        EXPECT_EQ(rs.getDate(QStringLiteral("asdate")), DbDate::at(day));
        // In Santiago on 8 September, 00:30 also falls inside the skipped hour, yet both today()
        // and the stored text must still give that day and 00:30:00.
        Clock::setNow(DbDate::at(day, QTime(0, 30)));
        EXPECT_EQ(Clock::today(), day);
        EXPECT_EQ(DbDate::toText(Clock::now()), day.toString(Qt::ISODate) + QStringLiteral(" 00:30:00"));
    }
}

TEST_F(DateZones, StaysOverASkippedMidnightAMonthEndAndTheYearEnd)
{
    struct Case {
        QDate from;
        int nights;
    } const cases[] = {{{2024, 9, 6}, 4}, {{2022, 3, 20}, 3}, {{2024, 1, 30}, 3}, {{2024, 12, 30}, 4}};
    const qint32 tom = addClient(QStringLiteral("Tom"), QStringLiteral("Berg"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString());
        NewBooker booker;
        booker.MadeBy = tom;
        const CreatedBooking created =
            createDeskBooking(main, c.from, c.from.addDays(c.nights), booker, {{1, 11, 2, 0, 0}});
        EXPECT_EQ(column(QStringLiteral("select fromdate || '|' || todate from booking where bbbookingid = ?"),
                         {created.BBBookingID}),
                  QStringList({stored(c.from, 1)[0] + QLatin1Char('|') + stored(c.from.addDays(c.nights), 1)[0]}));
        // There must be one dailyrate row per night, each at midnight, with no day lost or doubled
        // where the clock jumps.
        EXPECT_EQ(column(QStringLiteral("select caldate from dailyrate where bbbookingid = ? order by caldate"),
                         {created.BBBookingID}),
                  stored(c.from, c.nights));
        Booking b;
        ASSERT_TRUE(b.fetch(db(), created.BBBookingID));
        EXPECT_EQ(b.FromDate.date().daysTo(b.ToDate.date()), c.nights);
        EXPECT_GT(b.Deposit, 0);
        for (int i = 0; i < c.nights; ++i)
            EXPECT_TRUE(main.roomIsBooked(c.from.addDays(i), 1)) << i;
        const QList<HistoryBooking> history = clientHistory(db(), tom);
        const auto listed = std::find_if(history.begin(), history.end(),
                                         [&](const HistoryBooking& h) { return h.BBBookingID == created.BBBookingID; });
        ASSERT_NE(listed, history.end());
        EXPECT_EQ(listed->fromDate, c.from);
        EXPECT_EQ(listed->toDate, c.from.addDays(c.nights));
    }
}

// Tom's stay on room 1 can't grow to 8 September because Ann arrives there on the 7th, so it is
// refused and todate stays the 7th. On room 2 nothing clashes, so the move is stored, and the
// rates question is answered No.
TEST_F(DateZones, TheEditorMovesALeavingDayOntoASkippedMidnight)
{
    const QDate arrival(2024, 9, 5);
    const qint32 tom = addClient(QStringLiteral("Tom"), QStringLiteral("Berg"));
    const qint32 ann = addClient(QStringLiteral("Ann"), QStringLiteral("Lee"));
    const qint32 booking = addBooking(tom, arrival, 2);  // 5-7 September on Rose
    addLeg(booking, 1, tom);
    addLeg(addBooking(ann, QDate(2024, 9, 7), 3), 1, ann);  // 7-10 September on Rose
    const qint32 free = addBooking(ann, arrival, 2);         // 5-7 September on Lily
    addLeg(free, 2, ann);
    auto moveLeaving = [&](qint32 room, qint32 key, const char* refusal) {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
            namedChild<QDateEdit>(d, "dpTo")->setDate(QDate(2024, 9, 8));
            ScriptedUi inner;
            if (refusal)
                inner.expectMessage(QString::fromLatin1(refusal));
            else
                inner.expectMessage(QStringLiteral("Would you like to check the rates?"), MsgAnswer::No);
            namedChild<QPushButton>(d, "cmdSave")->click();
            EXPECT_TRUE(inner.done());
            return QDialog::Rejected;
        });
        ViewBooking editor;
        editor.initialise(main, room, key);
    };
    moveLeaving(1, booking, "No availability for these dates");
    EXPECT_EQ(column(QStringLiteral("select todate from booking where bbbookingid = ?"), {booking}),
              stored(QDate(2024, 9, 7), 1));
    moveLeaving(2, free, nullptr);
    EXPECT_EQ(column(QStringLiteral("select todate from booking where bbbookingid = ?"), {free}),
              stored(QDate(2024, 9, 8), 1));
    // The expected list holds just the night of 7 September, the one night the move adds.
    EXPECT_EQ(column(QStringLiteral("select caldate from dailyrate where bbbookingid = ? order by caldate"), {free}),
              QStringList({stored(QDate(2024, 9, 7), 1)}));
}

TEST_F(DateZones, TheNightlyRatesDialogSavesEveryNightOnItsDay)
{
    const QDate first(2024, 9, 6);
    const qint32 booking = addBooking(addClient(QStringLiteral("Tom"), QStringLiteral("Berg")), first, 4);
    addLeg(booking, 1, 1);
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgRates"), [](QDialog& d) {
        namedChild<QPushButton>(d, "cmdOK")->click();
        return d.result();
    });
    viewRates v;
    // The dialog covers 6 to 9 September, four nights that include the skipped midnight of the
    // 8th, and each must be saved on its own day.
    v.initialise(main, booking, first, first.addDays(3), 0);
    ASSERT_TRUE(v.OK);
    EXPECT_EQ(column(QStringLiteral("select caldate from dailyrate where bbbookingid = ? order by caldate"), {booking}),
              stored(first, 4));
}

// "+4 hours" is four hours of waiting: across a change of the clock the
// stored reading is an hour (or half an hour) more or less than the clock's
// fields plus four.
TEST_F(DateZones, ARemindedBookingIsPutOffByFourHoursOfRealTime)
{
    // In Santiago on 7 September, 22:30 plus four real hours reads 03:30, one hour more than the
    // fields plus four, because an hour is skipped. On the April night the clock goes back and it
    // reads 01:30. Lord Howe moves by half an hour, giving 04:30 and 03:30. The last case keeps
    // the seconds: 14:05:09 becomes 18:05:09.
    struct Case {
        const char* zone;  // nullptr: any zone with no change on that night
        QDateTime now, until;
    } const cases[] = {
        {"America/Santiago", DbDate::at({2024, 9, 7}, {22, 30}), DbDate::at({2024, 9, 8}, {3, 30})},
        {"America/Santiago", DbDate::at({2024, 4, 6}, {22, 30}), DbDate::at({2024, 4, 7}, {1, 30})},
        {"Asia/Tehran", DbDate::at({2022, 3, 21}, {22, 30}), DbDate::at({2022, 3, 22}, {3, 30})},
        {"Asia/Tehran", DbDate::at({2022, 9, 21}, {22, 30}), DbDate::at({2022, 9, 22}, {1, 30})},
        {"Australia/Lord_Howe", DbDate::at({2024, 10, 6}, {0, 0}), DbDate::at({2024, 10, 6}, {4, 30})},
        {"Australia/Lord_Howe", DbDate::at({2024, 4, 7}, {0, 0}), DbDate::at({2024, 4, 7}, {3, 30})},
        {"UTC", DbDate::at({2024, 9, 7}, {22, 30}), DbDate::at({2024, 9, 8}, {2, 30})},
        {nullptr, DbDate::at({2024, 1, 15}, {14, 5, 9}), DbDate::at({2024, 1, 15}, {18, 5, 9})},
    };
    const qint32 tom = addClient(QStringLiteral("Tom"), QStringLiteral("Berg"));
    for (const Case& c : cases) {
        // A case tied to another zone is skipped, and the nullptr case runs in every zone.
        if (c.zone && zone() != QLatin1String(c.zone))
            continue;
        SCOPED_TRACE(DbDate::toText(c.now).toStdString());
        Clock::setNow(c.now);
        const qint32 booking = addBooking(tom, {2024, 12, 1}, 2, QStringLiteral("P"));
        // Setting reserveduntil one minute before now makes the provisional booking overdue, so
        // checkExpired raises the reminder, which is answered No.
        db().execute(QStringLiteral("update booking set reserveduntil = ? where bbbookingid = ?"),
                     {c.now.addSecs(-60), booking});
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("This is a reminder for one of your bookings."), MsgAnswer::No);
        Provisional().checkExpired(main);
        EXPECT_EQ(column(QStringLiteral("select reserveduntil from booking where bbbookingid = ?"), {booking}),
                  QStringList({DbDate::toText(c.until)}));
        // The booking is moved out of status 'P' before the next case adds its own.
        db().execute(QStringLiteral("update booking set status = 'C' where bbbookingid = ?"), {booking});
    }
}

} // namespace
