// The demo a newcomer first runs: every window and report has something to
// show, the money agrees with the statuses and documents, and a booking made
// on it is priced.
#include "support/TestFolder.h"

#include "DemoData.h"
#include "bookings/BookingCreation.h"
#include "fields/qvLib.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "rates/NoGuests.h"
#include "rates/RatesCalculator.h"
#include "records/Account.h"
#include "support/StandInMainWindow.h"

#include <gtest/gtest.h>

namespace
{

// Each test starts from a freshly generated demo database in its own folder, built with the
// argument 6, which SameSeedMakesTheSameDemo passes again to build a second copy.
class DemoDiary : public ::testing::Test
{
protected:
    // The file the settings name, which the context backs up as the program does.
    void SetUp() override { main.setDB(folder.createDemoDatabase(QStringLiteral("QVbase.db"), 6)); }

    // Reads the first value of the query's result as an int, so it suits the single-row count(*)
    // queries the tests use.
    int count(const QString& sql) { return main.DB().scalar(sql).toInt(); }

    // folder is declared before main, so it is built first and destroyed last, after the window
    // that uses its database has gone.
    TestFolder folder;
    StandInMainWindow main;
};

// Each listed query must find at least one row, so no table or state that a window or report reads
// from is empty on the demo.
TEST_F(DemoDiary, HoldsWhatEveryWindowAndReportShows)
{
    // The reserveduntil condition compares the column as text with a fixed timestamp, so only
    // bookings held past that moment count.
    const char* const filled[] = {
        "select count(*) from account where status = 'O'",
        "select count(*) from account where invoiceno > 0",
        "select count(*) from account where proformano > 0",
        "select count(*) from invoice",
        "select count(*) from invoiceitem",
        "select count(*) from creditnote",
        "select count(*) from payment",
        "select count(*) from extra",
        "select count(*) from clienttran where trantype = 'INV'",
        "select count(*) from clienttran where trantype = 'PMT'",
        "select count(*) from clienttran where trantype = 'CRN'",
        "select count(*) from audit",
        "select count(*) from event",
        "select count(*) from bookingdel",
        "select count(*) from guestdel",
        "select count(*) from clientextra",
        "select count(*) from client where clienttype = 'C' and company <> ''",
        "select count(*) from guest where checkinout = 'I'",
        "select count(*) from booking where status = 'P' and reserveduntil > '2024-01-15 10:00:00'",
        "select count(*) from rates where bbratesheetid = 0",
    };
    // Streaming the SQL into the failure message names the query that came back empty.
    for (const char* sql : filled)
        EXPECT_GT(count(QString::fromUtf8(sql)), 0) << sql;
    // Nothing waits to be sent: the demo starts in step with the service.
    EXPECT_EQ(count(QStringLiteral("select count(*) from dblog")), 0);
}

// Walks every booking in id order and checks the account behind it against the rule for its status
// code; unlisted codes, and 'C' without an account, are not checked.
TEST_F(DemoDiary, StatusesAgreeWithTheMoneyOnTheAccounts)
{
    Database& db = main.DB();
    int paid = 0;
    int owing = 0;
    for (Recordset rs = db.query(QStringLiteral("select bbbookingid, status, deposit, bbaccountid from booking "
                                                "order by bbbookingid"));
         !rs.eof(); rs.moveNext()) {
        const QString status = rs.getText(QStringLiteral("status"));
        const qint32 account = qint32(rs.getInt(QStringLiteral("bbaccountid")));
        const qint64 booking = rs.getInt(QStringLiteral("bbbookingid"));
        // Rounding the balance first keeps floating-point residue from failing the exact
        // comparison with zero.
        const double balance = roundAmount(Account::getBalanceOnAccount(db, account));
        if (status == QLatin1String("S")) {
            ++paid;
            EXPECT_TRUE(Account::hasPayments(db, account)) << booking;
            EXPECT_EQ(balance, 0) << booking;
        } else if (status == QLatin1String("O")) {
            ++owing;
            Account a;
            ASSERT_TRUE(a.fetch(db, account)) << booking;
            EXPECT_GT(a.InvoiceNo, 0) << booking;
            EXPECT_GT(balance, 0) << booking;
        } else if (status == QLatin1String("W")) {
            EXPECT_GT(rs.getDouble(QStringLiteral("deposit")), 0) << booking;
            EXPECT_FALSE(account > 0 && Account::hasPayments(db, account)) << booking;
        } else if (status == QLatin1String("C") && account > 0) {
            EXPECT_TRUE(Account::hasPayments(db, account)) << booking;
        }
    }
    // Requiring both counts above zero keeps the checks from passing on a demo that has no 'S' or
    // no 'O' bookings.
    EXPECT_GT(paid, 0);
    EXPECT_GT(owing, 0);
}

// Each query counts rows that break a rule, so every count must be zero.
TEST_F(DemoDiary, LedgerHoldsEveryDocumentAndPaymentOnce)
{
    // Invoices must match one ledger row on number, amount and client, payments one row carrying
    // the negated amount, and credit notes one row by number alone.
    const char* const unmatched[] = {
        "select count(*) from invoice i where (select count(*) from clienttran t where t.trantype = 'INV' "
        "and t.tranno = i.invoiceno and t.amount = i.amount and t.bbclientid = i.bbclientid) != 1",
        "select count(*) from payment p where (select count(*) from clienttran t where t.trantype = 'PMT' "
        "and t.tranno = p.bbpaymentid and t.amount = -p.amount) != 1",
        "select count(*) from creditnote c where (select count(*) from clienttran t where t.trantype = 'CRN' "
        "and t.tranno = c.creditnoteno) != 1",
        // Document numbers follow on from the counters the demo starts with.
        "select count(*) from invoice where invoiceno <= 1040",
        "select count(*) from account a where a.invoiceno > 0 and a.status <> 'C'",
    };
    for (const char* sql : unmatched)
        EXPECT_EQ(count(QString::fromUtf8(sql)), 0) << sql;
}

// Builds a second demo with the same argument and compares fourteen tables value by value, in
// rowid order.
TEST_F(DemoDiary, SameSeedMakesTheSameDemo)
{
    auto again = folder.createDemoDatabase(QStringLiteral("again.db"), 6);
    for (const char* table : {"booking", "guest", "dailyrate", "client", "account", "invoice", "invoiceitem",
                              "payment", "extra", "clienttran", "creditnote", "bookingdel", "audit", "event"}) {
        const QString sql = QStringLiteral("select * from %1 order by rowid").arg(QLatin1String(table));
        Recordset a = main.DB().query(sql);
        Recordset b = again->query(sql);
        int rows = 0;
        // The loop stops at the end of the shorter table, so the check after it catches tables of
        // different lengths.
        for (; !a.eof() && !b.eof(); a.moveNext(), b.moveNext(), ++rows)
            for (int i = 0; i < a.fieldCount(); ++i)
                ASSERT_EQ(a.value(i), b.value(i)) << table << " row " << rows << " column " << i;
        EXPECT_TRUE(a.eof() && b.eof()) << table;
    }
}

// A booking made on the demo is priced from the standard sheet, which every
// demo client has and which the quick quote opens on.
TEST_F(DemoDiary, NewBookingsAndQuotesArePriced)
{
    // The window loads its room, room type and VAT lists and logs in before the booking is made
    // through it.
    main.loadRoomList();
    main.loadRoomTypes();
    main.loadVATCodes();
    main.enterPassword();
    const QDate from = Clock::today().addDays(300); // past the demo's diary
    NewBooker booker;
    booker.MadeBy = 1;
    NewBookingRoom room;
    room.BBRoomID = 1;
    // The rate comes from the window's RoomBBRTID for room 1, and the quote below reuses it.
    room.BBRateID = main.RoomBBRTID(1);
    room.NoAdults = 2;
    // The stay runs two nights, so two dailyrate rows with a positive roomrate are expected.
    const CreatedBooking made = createDeskBooking(main, from, from.addDays(2), booker, {room});
    EXPECT_EQ(main.DB().scalar(QStringLiteral("select count(*) from dailyrate where bbbookingid = ? and roomrate > 0"),
                               {made.BBBookingID})
                  .toInt(),
              2);

    NoGuests guests;
    guests.BBRoomID = 1;
    guests.NoAdults = 2;
    RatesCalculator quote;
    // A one-night quote on the same rate, room and two adults; the test checks only that
    // DailyRate(1) is positive.
    quote.initialise(main.DB(), room.BBRateID, from, from.addDays(1), guests, 0);
    EXPECT_GT(quote.DailyRate(1), 0);
}

} // namespace
