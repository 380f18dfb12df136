/*
 * Tests the desk booking path: calculateDeposit against the bbsetup deposit percentage and
 * full-deposit flag, and createDeskBooking writing the client, booking, guest legs, nightly rates,
 * journal and audit rows, then filling the calendar cache. Each test edits bbsetup or rates
 * through db() and calls main.refreshBBSetup() before pricing, so main works from the edited row.
 * ScriptedUi records the messages shown and answers the modals the test expects. The failure tests
 * check that a thrown DbError leaves every table empty and the calendar unchanged.
 */
#include "BookingFixture.h"

#include "bookings/BookingCreation.h"
#include "bookings/Deposit.h"
#include "bookings/ViewBooking.h"
#include "fields/qvLib.h"
#include "platform/DbError.h"
#include "records/Booking.h"
#include "records/client.h"

namespace
{

// The whole deposit is taken only for the exact flag "Y" on a one-night stay; otherwise the
// deposit is total times percentage, unrounded. For example 25% of 400 is 100 even with "Y" over
// two nights, and the 12.5% setup value counts as 12, so 100 gives 12.
TEST_F(BookingTest, DepositRuleTable)
{
    struct Case {
        const char* name;
        double pct;
        const char* full;
        double total;
        int nights;
        double expected;
    } const cases[] = {
        {"percentage", 25, "N", 400, 3, 100},
        {"full deposit, one night", 25, "Y", 400, 1, 400},
        {"full deposit, two nights", 25, "Y", 400, 2, 100},
        {"lower-case y is not full", 25, "y", 400, 1, 100},
        {"empty setting, one night", 25, "", 400, 1, 100},
        {"not rounded", 10, "N", 333.33, 3, 33.333},
        {"no percentage", 0, "N", 400, 3, 0},
        {"no percentage, full one night", 0, "Y", 400, 1, 400},
        {"setup percentage rounds half to even", 12.5, "N", 100, 2, 12},
    };
    for (const Case& c : cases) {
        // Both columns are set on every case so no earlier case's flag carries over.
        db().execute(QStringLiteral("update bbsetup set depositpct = ?, fulldeposit = ?"),
                     {c.pct, QString::fromLatin1(c.full)});
        main.refreshBBSetup();
        // A fresh ScriptedUi per case keeps messages() to this call, and a non-zero total must
        // show none.
        ScriptedUi ui;
        EXPECT_NEAR(calculateDeposit(main, c.total, c.nights), c.expected, 1e-9) << c.name;
        EXPECT_TRUE(ui.messages().empty()) << c.name;
    }
}

TEST_F(BookingTest, DepositIsAnExactPercentageOfTheTotal)
{
    // Unrounded as the rule asks, but the exact decimal: shown to the cent its
    // half goes to the even digit, where the binary product leans either way.
    struct Case {
        double pct, total, deposit;
        const char* shown;
    } const cases[] = {{10, 10.05, 1.005, "1.00"}, {30, 10.25, 3.075, "3.08"}, {15, 10.30, 1.545, "1.54"},
                       {33, 10.50, 3.465, "3.46"}, {10, 10.65, 1.065, "1.06"}};
    for (const Case& c : cases) {
        db().execute(QStringLiteral("update bbsetup set depositpct = ?, fulldeposit = 'N'"), {c.pct});
        main.refreshBBSetup();
        ScriptedUi ui;
        const double deposit = calculateDeposit(main, c.total, 3);
        EXPECT_EQ(deposit, c.deposit) << c.pct << "% of " << c.total;
        EXPECT_EQ(formatAmount(deposit), QString::fromLatin1(c.shown)) << c.pct << "% of " << c.total;
    }
}

// A zero total with the full-deposit flag still gives 0 but tells the desk, in one Information
// message, that rates are missing.
TEST_F(BookingTest, DepositOfANothingTotalTellsOnceAndIsZero)
{
    db().execute(QStringLiteral("update bbsetup set fulldeposit = 'Y'"));
    main.refreshBBSetup();
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Click 'View Daily Rates'"));
    EXPECT_EQ(calculateDeposit(main, 0, 1), 0);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Rates not yet entered."));
    EXPECT_EQ(ui.messages()[0].icon, MsgIcon::Information);
}

// Monday 4 March 2024 for three nights: weekday prices only.
const QDate kArrival(2024, 3, 4);

// No MadeBy, so a client is created from the name, and the short name is the surname's first three
// letters: "Rivera" gives "Riv". BBRoomID is the first room listed.
TEST_F(BookingTest, TwoRoomsForTwoAndOneAdultsWithANewBooker)
{
    NewBooker booker;
    booker.ClientType = QStringLiteral("I");
    booker.FirstName = QStringLiteral("Ana");
    booker.Surname = QStringLiteral("Rivera");
    const QList<NewBookingRoom> rooms{{2, 11, 2, 0, 1}, {1, 11, 1, 0, 0}};
    const CreatedBooking created = createDeskBooking(main, kArrival, kArrival.addDays(3), booker, rooms);

    ASSERT_GT(created.BBBookingID, 0);
    EXPECT_EQ(created.BBRoomID, 2);
    EXPECT_EQ(booker.ShortName, QStringLiteral("Riv"));

    client c;
    ASSERT_TRUE(c.fetch(db(), booker.MadeBy));
    EXPECT_EQ(c.ClientType, QStringLiteral("I"));
    EXPECT_EQ(c.CreatedOn, QStringLiteral("P"));
    EXPECT_EQ(c.Active, QStringLiteral("Y"));
    // The creation time is the fixture's fixed moment, not the arrival date.
    EXPECT_EQ(c.DateCreated, QDateTime(QDate(2024, 1, 15), QTime(10, 0)));

    Booking b;
    ASSERT_TRUE(b.fetch(db(), created.BBBookingID));
    EXPECT_EQ(b.BookingType, QStringLiteral("P"));
    EXPECT_EQ(b.Status, QStringLiteral("W"));
    EXPECT_EQ(b.BookingID, 0);
    EXPECT_EQ(b.MadeBy, booker.MadeBy);
    EXPECT_EQ(b.FromDate.date(), kArrival);
    EXPECT_EQ(b.ToDate.date(), kArrival.addDays(3));
    EXPECT_EQ(b.BBRateSheetID, 0);
    EXPECT_EQ(b.BBAccountID, 0);
    EXPECT_EQ(b.CurrencyCode, QStringLiteral("ZAR"));
    // Room 2: 2 adults and a band-2 child at 80 + 80 + 0; room 1: 100. Three nights.
    EXPECT_DOUBLE_EQ(b.Deposit, 0.25 * (3 * 160 + 3 * 100));

    EXPECT_EQ(count(QStringLiteral("select count(*) from guest where bbbookingid = ? and bbclientid = ?"),
                    {created.BBBookingID, booker.MadeBy}),
              2);
    EXPECT_EQ(count(QStringLiteral("select noadults from guest where bbbookingid = ? and bbroomid = 2"),
                    {created.BBBookingID}),
              2);
    EXPECT_EQ(
        count(QStringLiteral("select child2 from guest where bbbookingid = ? and bbroomid = 2"), {created.BBBookingID}),
        1);
    // One row per room per night, read as "room day rate" in room then date order.
    Recordset nights = db().query(QStringLiteral("select caldate, bbroomid, roomrate from dailyrate where "
                                                 "bbbookingid = ? order by bbroomid, caldate"),
                                  {created.BBBookingID});
    QStringList got;
    for (; !nights.eof(); nights.moveNext())
        got << QStringLiteral("%1 %2 %3")
                   .arg(nights.getInt(QStringLiteral("bbroomid")))
                   .arg(nights.getDate(QStringLiteral("caldate")).toString(QStringLiteral("dd")))
                   .arg(nights.getDouble(QStringLiteral("roomrate")));
    // The departure day has no row: three nights per room, room 2 at 160 and room 1 at 100.
    EXPECT_EQ(got, QStringList({"1 04 100", "1 05 100", "1 06 100", "2 04 160", "2 05 160", "2 06 160"}));

    // Journal: the booking, both legs and the new client, once each; nights none.
    EXPECT_EQ(count(QStringLiteral("select count(*) from dblog")), 4);
    EXPECT_EQ(count(QStringLiteral("select count(*) from dblog where tablename = 'booking' and bbtableid = ?"),
                    {created.BBBookingID}),
              1);
    EXPECT_EQ(db().scalar(QStringLiteral("select notes from audit")).toString(),
              QStringLiteral("New Booking (%1)").arg(created.BBBookingID));

    // Each night of the stay is in the calendar for both rooms; the departure day and the unbooked
    // room 3 are not.
    for (int n = 0; n < 3; ++n) {
        const CalendarCache* two = main.calendar().entryAt(kArrival.addDays(n), 2);
        const CalendarCache* one = main.calendar().entryAt(kArrival.addDays(n), 1);
        ASSERT_TRUE(two && one);
        EXPECT_EQ(two->NoAdults, 2);
        EXPECT_EQ(two->Children, 1);
        EXPECT_EQ(one->NoAdults, 1);
        EXPECT_EQ(one->Status, QStringLiteral("W"));
        EXPECT_EQ(one->BBBookingID, created.BBBookingID);
        EXPECT_EQ(one->Arrival, kArrival);
    }
    EXPECT_EQ(main.calendar().entryAt(kArrival.addDays(3), 1), nullptr);
    EXPECT_EQ(main.calendar().entryAt(kArrival, 3), nullptr);
    EXPECT_EQ(main.calendar().label(booker.MadeBy), QStringLiteral("Riv"));
}

// Sheet 4's prices are rounded half to even per night: one adult at 100.125 gives 100.12, and two
// adults at 50.1875 each make 100.375, which gives 100.38.
TEST_F(BookingTest, ExistingBookerBringsRateSheetAndCurrencyAndHalfCentsGoToEven)
{
    rateSheet(4, QStringLiteral("AGENT"), QStringLiteral("EUR"));
    RateRow sheet4;
    sheet4.sheet = 4;
    sheet4.pax = {100.125, 50.1875, 0, 0, 0};
    rates(sheet4);
    NewBooker booker;
    booker.MadeBy = addClient(QStringLiteral("Tom"), QStringLiteral("Berg"), {}, 4);
    booker.ShortName = QStringLiteral("Ber");
    const CreatedBooking created =
        createDeskBooking(main, kArrival, kArrival.addDays(1), booker, {{1, 11, 1, 0, 0}, {2, 11, 2, 0, 0}});
    Booking b;
    ASSERT_TRUE(b.fetch(db(), created.BBBookingID));
    EXPECT_EQ(b.BBRateSheetID, 4);
    EXPECT_EQ(b.CurrencyCode, QStringLiteral("EUR"));
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("select roomrate from dailyrate where bbroomid = 1")).toDouble(),
                     100.12);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("select roomrate from dailyrate where bbroomid = 2")).toDouble(),
                     100.38);
    // The existing client is reused: no second client row and no client journal entry.
    EXPECT_EQ(count(QStringLiteral("select count(*) from client")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from dblog where tablename = 'client'")), 0);
}

// 10.15 × 3 nights is 30.45, and 10% of that is exactly 3.045, shown as "3.04"; the deposit stored
// must equal that decimal, and the editor's recalculation must show the same text.
TEST_F(BookingTest, ANewBookingsDepositIsTheOneItsEditorWorksOut)
{
    // The nights' exact total times the percentage lies on a half cent; the
    // nights added in binary lean off it, and the editor, working from the
    // total it shows, gave another cent.
    struct Case {
        double rate;
        int nights, pct;
        double deposit;
        const char* shown;
    } const cases[] = {{10.15, 3, 10, 3.045, "3.04"},
                       {15.45, 3, 10, 4.635, "4.64"},
                       {24.58, 5, 35, 43.015, "43.02"},
                       {48.54, 7, 25, 84.945, "84.94"}};
    const qint32 tom = addClient(QStringLiteral("Tom"), QStringLiteral("Berg"));
    QDate arrival = kArrival;
    // Each case books a later stay, arrival moving past the previous departure, so the stays never
    // share a night.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        // Both rate columns get the same price so every night costs the same whatever the day.
        db().execute(QStringLiteral("update rates set pax1 = ?, wpax1 = ?"), {c.rate, c.rate});
        db().execute(QStringLiteral("update bbsetup set depositpct = ?"), {c.pct});
        main.refreshBBSetup();
        NewBooker booker;
        booker.MadeBy = tom;
        booker.ShortName = QStringLiteral("Ber");
        const CreatedBooking created =
            createDeskBooking(main, arrival, arrival.addDays(c.nights), booker, {{1, 11, 1, 0, 0}});
        arrival = arrival.addDays(c.nights);
        Booking b;
        ASSERT_TRUE(b.fetch(db(), created.BBBookingID));
        EXPECT_EQ(b.Deposit, c.deposit);
        EXPECT_EQ(formatAmount(b.Deposit), QString::fromLatin1(c.shown));

        ScriptedUi ui;
        // The handler clears the deposit, asks the editor to work it out again and compares the
        // text, then rejects so nothing is saved.
        ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
            child<QLineEdit>(d, "txtDeposit")->clear();
            child<QPushButton>(d, "cmdCalcDeposit")->click();
            EXPECT_EQ(child<QLineEdit>(d, "txtDeposit")->text(), QString::fromLatin1(c.shown));
            return QDialog::Rejected;
        });
        ViewBooking editor;
        // Opening the booking runs the dlgDetails handler above.
        editor.initialise(main, 1, created.BBBookingID);
    }
}

// Rate 0 in the room means no rate: the message is shown, yet both nights are stored at 0 and the
// deposit is 0.
TEST_F(BookingTest, AStayWithoutRatesIsStoredWithNoDepositAfterTheMessage)
{
    NewBooker booker;
    booker.MadeBy = addClient(QStringLiteral("Tom"), QStringLiteral("Berg"));
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Click 'View Daily Rates'"));
    const CreatedBooking created = createDeskBooking(main, kArrival, kArrival.addDays(2), booker, {{1, 0, 2, 0, 0}});
    EXPECT_EQ(count(QStringLiteral("select count(*) from dailyrate where roomrate = 0 and bbbookingid = ?"),
                    {created.BBBookingID}),
              2);
    EXPECT_EQ(db().scalar(QStringLiteral("select deposit from booking")).toDouble(), 0);
}

// A booker whose rate sheet another program damaged is never priced at RACK
// or any sheet made up for it: the booking stops with the damaged-value cause
// and nothing is written.
TEST_F(BookingTest, ABookerWhoseRateSheetCannotBeReadIsNotPriced)
{
    NewBooker booker;
    booker.MadeBy = addClient(QStringLiteral("Tom"), QStringLiteral("Berg"), {}, 4);
    booker.ShortName = QStringLiteral("Ber");
    // Text, a blob, a number too large for a double, and a number that names no sheet; each must
    // stop the booking.
    for (const char* damaged : {"'four'", "X'00'", "1e999", "99999"}) {
        SCOPED_TRACE(damaged);
        db().execute(QStringLiteral("update client set bbratesheetid = %1").arg(QLatin1String(damaged)));
        try {
            createDeskBooking(main, kArrival, kArrival.addDays(1), booker, {{1, 11, 1, 0, 0}});
            // Reached only when no DbError was thrown.
            ADD_FAILURE() << "a booking was made";
        } catch (const DbError& e) {
            EXPECT_EQ(e.cause(), DbError::Cause::Unreadable) << e.what();
        }
        // The tables are checked after every value, so a partial write from any case is caught.
        for (const char* table : {"booking", "guest", "dailyrate", "dblog", "audit"})
            EXPECT_EQ(count(QStringLiteral("select count(*) from ") + QLatin1String(table)), 0) << table;
    }
}

// Failing the audit insert shows the earlier writes of the booking are undone, the new client
// included.
TEST_F(BookingTest, AFailedWriteStoresNothingAndLeavesTheCalendarAlone)
{
    NewBooker booker;
    booker.FirstName = QStringLiteral("Ana");
    booker.ClientType = QStringLiteral("I");
    db().setStatementHook([](const QString& sql) {
        if (sql.startsWith(QStringLiteral("insert into audit")))
            throw DbError(QStringLiteral("disk full"));
    });
    EXPECT_THROW(createDeskBooking(main, kArrival, kArrival.addDays(2), booker, {{1, 11, 2, 0, 0}}), DbError);
    // The hook is cleared before the counts, which run through the same db().
    db().setStatementHook({});
    for (const char* table : {"booking", "guest", "dailyrate", "client", "dblog", "audit"})
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + QLatin1String(table)), 0) << table;
    // The calendar is filled only after the writes succeed, so a failed booking leaves no entry.
    EXPECT_EQ(main.calendar().entryAt(kArrival, 1), nullptr);
}

} // namespace
