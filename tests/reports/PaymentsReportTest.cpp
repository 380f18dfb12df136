/*
 * Builds a small diary of three accounts, four bookings and seven payments, then checks the
 * payments report as tab-separated text and as a worksheet. SetUp fills the database through the
 * fixture helpers and the local pay helper. Each test gathers and writes the rows for March 2024
 * only.
 */
#include "ReportFixture.h"

#include "platform/Sheet.h"
#include "reports/PaymentsReport.h"
#include "reports/ReportText.h"

namespace {

class PaymentsReportTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        addRoom(1, QStringLiteral("Rose"), 1);
        addRoom(2, QStringLiteral("Oak"), 2);
        const qint32 ann = addClient(QStringLiteral("Ann"), QStringLiteral("Lee"));
        const qint32 billed = addAccount(ann, 55);  // 1: two bookings of its own
        const qint32 rooms = addAccount(ann);       // 2: one booking's two rooms only
        const qint32 empty = addAccount(ann);       // 3: nothing on it
        // Every booking shares these dates and maker; only the account changes between inserts. So
        // b1 and the next booking sit on billed, and b3 and the last booking sit on no account.
        BookingSpec b = stay(QDate(2024, 3, 1), QDate(2024, 3, 3), ann);
        b.account = billed;
        const qint32 b1 = addBooking(b);
        addBooking(b);
        b.account = 0;
        const qint32 b3 = addBooking(b);
        // Account rooms is reached only through b3's guests, and both guests name it. The expected
        // text still lists booking 3 once.
        addGuest(b3, 1, ann, 2, 0, 0, rooms);
        addGuest(b3, 2, ann, 2, 0, 0, rooms);
        addGuest(b1, 1, ann, 2, 0, 0, billed);
        addBooking(b);  // a booking on no account: not named by a payment on key 0
        // The padded reference is shown trimmed, as "card".
        pay(billed, QDateTime(QDate(2024, 3, 2), QTime(0, 0)), QStringLiteral("2"), QStringLiteral(" card "), 40);
        pay(billed, QDateTime(QDate(2024, 3, 2), QTime(0, 0)), QStringLiteral("0"), QStringLiteral("bank"), 60);
        // A time other than midnight is kept, giving "31/03/2024 15:30:00", while the midnight
        // payments show the date alone.
        pay(rooms, QDateTime(QDate(2024, 3, 31), QTime(15, 30)), QStringLiteral("1"), QString(), 10.5);
        pay(empty, QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QStringLiteral("7"), QStringLiteral("odd"), 1);
        pay(0, QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QStringLiteral("3"), QStringLiteral("manual"), 2);
        // No account 99 exists, so, like the empty account and key 0, it lists no bookings and
        // reads "Cancelled?".
        pay(99, QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QStringLiteral("4"), QStringLiteral("gone"), 3);
        pay(billed, QDateTime(QDate(2024, 4, 1), QTime(0, 0)), QStringLiteral("0"), QStringLiteral("later"), 9);
    }

    // Inserts a payment row directly with any account key, so payments on missing or zero accounts
    // can be made.
    void pay(qint32 account, const QDateTime& when, const QString& type, const QString& ref, double amount)
    {
        db().execute(QStringLiteral("insert into payment (bbaccountid, paymentdate, paymenttype, reference, amount)"
                                    " values (?, ?, ?, ?, ?)"),
                     {account, when, type, ref, amount});
    }
    const QDate from{2024, 3, 1};
    const QDate to{2024, 3, 31};
};

TEST_F(PaymentsReportTest, TextByTypeAndDateWithRelatedBookings)
{
    ReportText text;
    PaymentsReport::writeText(text, from, to, PaymentsReport::gather(db(), from, to));
    // The expected rows run in type-code order 0, 1, 2, 3, 4, 7, with code 7 named "Unknown Type".
    // Account 1 lists bookings 1 and 2 once each, although b1 also has a guest on that account.
    EXPECT_EQ(text.used(),
              crlf({QStringLiteral("Payments Report between 01/03/2024 and 31/03/2024"),
                    QStringLiteral("Payment Type\tPayment Date\tReference\tAmount\tAccount ID\tInvoice No"
                                   "\tRelated Bookings"),
                    QStringLiteral("Bank\t02/03/2024\tbank\t60\t1\t55\t1, 2"),
                    QStringLiteral("Cash\t31/03/2024 15:30:00\t\t10.5\t2\t\t3"),
                    QStringLiteral("Credit Card\t02/03/2024\tcard\t40\t1\t55\t1, 2"),
                    QStringLiteral("Other\t01/03/2024\tmanual\t2\t0\t\tCancelled?"),
                    QStringLiteral("Commission\t01/03/2024\tgone\t3\t99\t\tCancelled?"),
                    QStringLiteral("Unknown Type\t01/03/2024\todd\t1\t3\t\tCancelled?")}));
}

TEST_F(PaymentsReportTest, SheetTotalsAndAlignment)
{
    Sheet s;
    PaymentsReport::writeSheet(s, from, to, PaymentsReport::gather(db(), from, to));
    EXPECT_EQ(cellText(s, 1, 1), QStringLiteral("Payments between 01/03/2024 and 31/03/2024"));
    EXPECT_EQ(cellText(s, 5, 2), QStringLiteral("2024-03-31 15:30:00"));
    EXPECT_EQ(s.cell(4, 7)->kind, CellKind::Text);
    EXPECT_EQ(cellText(s, 4, 7), QStringLiteral("1, 2"));
    EXPECT_EQ(s.effectiveStyle(4, 7).align, HAlign::Center);
    EXPECT_EQ(cellText(s, 5, 6), QString());  // not invoiced
    // The data rows are 4 to 9, and the total two rows below them is 60 + 10.5 + 40 + 2 + 3 + 1 =
    // 116.5, without the April 9.
    EXPECT_EQ(cellText(s, 11, 4), QStringLiteral("=subtotal(9,d4:d9) -> 116.5"));
    EXPECT_EQ(s.effectiveStyle(1, 1).align, HAlign::Left);
    EXPECT_EQ(s.effectiveStyle(4, 3).align, HAlign::Left);
    EXPECT_EQ(s.effectiveStyle(5, 4).numFormat, NumFormat::money);
    EXPECT_NEAR(*s.columnWidth(1), 15, 1);
}

} // namespace
