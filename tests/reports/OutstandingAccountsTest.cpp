/*
 * Tests the outstanding accounts report. gather picks the accounts with activity in From to To,
 * works out per booking the accommodation, extras and payments, and per account an outstanding
 * balance. Accounts that settle to within half a cent are left out. writeSheet and the clipboard
 * text put the account fields only on an account's first booking row, and payments and outstanding
 * only on its last. The fixture builds six accounts, each showing one rule. Further tests add
 * accounts for exact decimal products, for half-cent balances checked against an integer oracle
 * over seeded random data, and for totals that pass one typed amount.
 */
#include "ReportFixture.h"

#include "fields/qvLib.h"
#include "platform/Sheet.h"
#include "reports/OutstandingAccountsReport.h"
#include "reports/XLReport.h"
#include "support/HalfCents.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"

#include <QDateEdit>
#include <QDialog>
#include <QPushButton>
#include <algorithm>
#include <map>
#include <random>

namespace {

// The period the fixture's runs and most gather calls use. The last day, 31 March, is reached by
// account 2's extra.
const QDate kFrom(2024, 3, 1);
const QDate kTo(2024, 3, 31);

class OutstandingAccountsTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        addRoom(1, QStringLiteral("Blue"), 1);
        addRoom(2, QStringLiteral("Red"), 2);
        carl = addClient(QStringLiteral("Carl"), QStringLiteral("Day"), QString(), QStringLiteral("+34 600"),
                         QStringLiteral("c@x.es"));
        dora = addClient(QString(), QStringLiteral("Dora"));
        eve = addClient(QStringLiteral("Eve"), QStringLiteral("Fox"));

        // Account 1: a stay in March with two guest rows in one room, an old
        // paid stay, an extra and a payment.
        a1 = addAccount(carl);
        // Notes with a CRLF, which the clipboard text shows as line1 / line2.
        k1 = addBooking(spec(QDate(2024, 3, 1), QDate(2024, 3, 4), carl, a1, QStringLiteral("C"),
                             QStringLiteral("line1\r\nline2")));
        const qint32 g1 = addGuest(k1, 1, carl);
        // A second guest row on room 1. Accommodation stays 450 (3 x 100 + 3 x 50), not 750.
        addGuest(k1, 1, carl);
        addGuest(k1, 2, eve);
        addRates(k1, 1, QDate(2024, 3, 1), {100, 100, 100});
        addRates(k1, 2, QDate(2024, 3, 1), {50, 50, 50});
        addExtra(g1, QDate(2024, 3, 2), 2, 10, a1);
        // A January stay on the same account. It is still listed, at 20, and carries the account's
        // payment and balance: 450 + 20 + 20 - 100 = 390.
        k2 = addBooking(spec(QDate(2024, 1, 10), QDate(2024, 1, 12), carl, a1, QStringLiteral("S")));
        addGuest(k2, 1, carl);
        addRates(k2, 1, QDate(2024, 1, 10), {10, 10});
        addPayment(a1, 100);

        // Account 2 comes in only through an extra on a room of a booking
        // charged to account 3 (paid, so account 3 stays out).
        a2 = addAccount(dora, 55);
        const qint32 a3 = addAccount(eve);
        k3 = addBooking(spec(QDate(2024, 2, 27), QDate(2024, 3, 2), eve, a3, QStringLiteral("S")));
        const qint32 g3 = addGuest(k3, 2, eve);
        addRates(k3, 2, QDate(2024, 2, 27), {40, 40, 40, 40});
        // The 0.01 extra is dated on To, and it alone brings account 2 in, with a balance of 0.01.
        addExtra(g3, QDate(2024, 3, 31), 1, 0.01, a2);

        // Account 4 settles to within half a cent: left out.
        const qint32 a4 = addAccount(eve);
        addGuest(addBooking(spec(QDate(2024, 3, 5), QDate(2024, 3, 6), eve, a4)), 1, eve);
        // The booking just added has the highest id, which is read back here because its id was
        // not kept.
        addRates(static_cast<qint32>(db().scalar(QStringLiteral("select max(bbbookingid) from booking")).toInt()), 1,
                 QDate(2024, 3, 5), {10});
        // 10 - 10.004 leaves -0.004, within half a cent, so account 4 is not listed.
        addPayment(a4, 10.004);

        // Account 5 is overpaid.
        a5 = addAccount(eve);
        k5 = addBooking(spec(QDate(2024, 3, 31), QDate(2024, 4, 2), eve, a5));
        addGuest(k5, 2, eve);
        addRates(k5, 2, QDate(2024, 3, 31), {10});
        // Paying 15 for 10 leaves -5, which is listed as a negative balance.
        addPayment(a5, 15);

        // Account 6 names clients that are gone.
        a6 = addAccount(999);
        // Account client 999 and guest client 998 do not exist. The row shows an empty Invoice To
        // and Unknown client - ID 998 as guest, and the run expects a Could not find client (998)
        // message.
        k6 = addBooking(spec(QDate(2024, 3, 10), QDate(2024, 3, 11), eve, a6));
        addGuest(k6, 1, 998);
        addRates(k6, 1, QDate(2024, 3, 10), {30});
    }

    // Builds a booking charged to an account, with status C unless one is given.
    BookingSpec spec(const QDate& from, const QDate& to, qint32 by, qint32 account,
                     const QString& status = QStringLiteral("C"), const QString& notes = {})
    {
        BookingSpec b;
        b.from = from;
        b.to = to;
        b.madeBy = by;
        b.account = account;
        b.status = status;
        b.notes = notes;
        return b;
    }

    // Queues the dialog that sets kFrom and kTo and clicks Run, then queues the expected messages
    // in the order they must appear: the clipboard notice first, when one is expected, then the
    // missing-client message that account 6 causes on every run.
    void run(bool clipboardExpected)
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgXLQuery"), [&](QDialog& d) {
            namedChild<QDateEdit>(d, "dpFrom")->setDate(kFrom);
            namedChild<QDateEdit>(d, "dpTo")->setDate(kTo);
            namedChild<QPushButton>(d, "cmdRun")->click();
            return d.result();
        });
        if (clipboardExpected)
            ui.expectMessage(QStringLiteral("copied to the clipboard"));
        ui.expectMessage(QStringLiteral("Could not find client (998)"));
        showOutstandingAccounts(main);
    }

    // Formats an id for building the expected clipboard lines.
    static QString n(qint32 v) { return QString::number(v); }

    qint32 carl = 0, dora = 0, eve = 0;
    qint32 a1 = 0, a2 = 0, a5 = 0, a6 = 0;
    qint32 k1 = 0, k2 = 0, k3 = 0, k5 = 0, k6 = 0;
};

TEST_F(OutstandingAccountsTest, ExtrasOfPartQuantitiesAddUpExactly)
{
    // 2.5 x 1.19 is 2.975 exactly, so the balance of 12.975 goes to the even
    // cent; the binary product 2.9749999999999996 took it down.
    const qint32 a7 = addAccount(carl);
    const qint32 k7 = addBooking(spec(QDate(2024, 3, 20), QDate(2024, 3, 21), carl, a7));
    const qint32 g7 = addGuest(k7, 1, carl);
    addRates(k7, 1, QDate(2024, 3, 20), {10});
    addExtra(g7, QDate(2024, 3, 20), 2.5, 1.19, a7);
    const auto data = OutstandingAccountsReport::gather(db(), kFrom, kTo);
    const auto row = std::find_if(data.rows.begin(), data.rows.end(),
                                  [&](const auto& r) { return r.bbaccountid == a7; });
    ASSERT_NE(row, data.rows.end());
    ASSERT_EQ(row->bookings.size(), 1u);
    // The extra's amount is held exactly, 2.975, not rounded to cents before the balance is
    // rounded.
    EXPECT_EQ(row->bookings[0].xamount, 2.975);
    EXPECT_EQ(row->outstanding, 12.98);
}

// Accounts whose nights, extras and payments carry half cents, so that their
// binary sums miss: each balance is worked out in whole thousandths and
// rounded half to even in whole numbers (support/HalfCents).
TEST_F(OutstandingAccountsTest, BalancesWithHalfCentsMatchTheExactOracle)
{
    // A fixed seed makes the same table of accounts, and the same binary misses, on every run.
    std::mt19937 random(1290155);
    struct Oracle {
        long long balance = 0;  // thousandths
        // Also in thousandths, so pamount can be compared as an exact negated amount.
        long long paid = 0;
        double binary = 0;      // the same figures added in doubles
    };
    std::map<qint32, Oracle> oracle;
    for (int i = 0; i < 80; ++i) {
        const qint32 account = addAccount(eve);
        Oracle& o = oracle[account];
        const QDate from = kFrom.addDays(int(random() % 25));
        const int nights = 1 + int(random() % 5);
        const qint32 booking = addBooking(spec(from, from.addDays(nights), eve, account));
        const qint32 room = 1 + qint32(random() % 2);
        const qint32 guest = addGuest(booking, room, eve);
        if (i % 4 == 0)
            addGuest(booking, room, eve);  // a second guest row of the room: its nights count once
        QList<double> rates;
        for (int n = 0; n < nights; ++n) {
            // The rate is held in thousandths in the oracle and as money in the database and in
            // the double sum.
            const long long rate = HalfCents::halfCent(random);
            rates << HalfCents::amount(rate);
            o.balance += rate;
            o.binary += HalfCents::amount(rate);
        }
        addRates(booking, room, from, rates);
        for (unsigned x = 0, count = random() % 3; x < count; ++x) {
            // Tenths times cents is thousandths exactly, since 0.1 x 0.01 = 0.001. For example 25
            // tenths and 119 cents give 2975, that is 2.975.
            const long long tenths = 1 + random() % 30;  // 0.1 to 3 of it
            const long long cents = 1 + random() % 2000;
            addExtra(guest, from, double(tenths) / 10, double(cents) / 100, account);
            o.balance += tenths * cents;
            o.binary += double(tenths) / 10 * (double(cents) / 100);
        }
        for (unsigned p = 0, count = random() % 3; p < count; ++p) {
            const long long paid = HalfCents::halfCent(random);
            addPayment(account, HalfCents::amount(paid));
            o.paid += paid;
            o.balance -= paid;
            o.binary -= HalfCents::amount(paid);
        }
    }
    const auto data = OutstandingAccountsReport::gather(db(), kFrom, kTo);
    int listed = 0;
    int binaryMisses = 0;
    for (const auto& [account, o] : oracle) {
        SCOPED_TRACE(account);
        const auto row = std::find_if(data.rows.begin(), data.rows.end(),
                                      [&](const auto& r) { return r.bbaccountid == account; });
        // Counts the accounts where rounding the double sum differs from the exact rounding, so
        // that the check further down can prove the table exercises the difference.
        binaryMisses += roundAmount(o.binary) != HalfCents::rounded(o.balance) ? 1 : 0;
        // An account whose exact balance is zero cents must be left out. Every other one must be
        // listed with the exactly rounded balance.
        if (HalfCents::cents(o.balance) == 0) {
            EXPECT_EQ(row, data.rows.end());
            continue;
        }
        ++listed;
        ASSERT_NE(row, data.rows.end());
        EXPECT_EQ(row->outstanding, HalfCents::rounded(o.balance));
        // Payments are shown negative, and exactly 0 when the account has none.
        EXPECT_EQ(row->pamount, o.paid == 0 ? 0.0 : -HalfCents::amount(o.paid));
    }
    // More than 70 of the 80 accounts must be listed, so the zero-balance skip cannot let most of
    // them go unchecked.
    EXPECT_GT(listed, 70);
    EXPECT_GT(binaryMisses, 3) << "the table must be one that a binary sum gets wrong";
}

TEST_F(OutstandingAccountsTest, AccountsAddingUpPastOneTypedAmountAreListed)
{
    // Two nights of 6e14 and a payment of 9e14: every figure a box took, their sums past it.
    const qint32 a7 = addAccount(carl);
    const qint32 k7 = addBooking(spec(QDate(2024, 3, 20), QDate(2024, 3, 22), carl, a7));
    addGuest(k7, 1, carl);
    addRates(k7, 1, QDate(2024, 3, 20), {6e14, 6e14});
    addPayment(a7, 9e14);
    const auto data = OutstandingAccountsReport::gather(db(), kFrom, kTo);
    const auto row = std::find_if(data.rows.begin(), data.rows.end(),
                                  [&](const auto& r) { return r.bbaccountid == a7; });
    ASSERT_NE(row, data.rows.end());
    // 6e14 + 6e14 = 1.2e15 accommodation. Less the 9e14 payment, the outstanding balance is 3e14.
    EXPECT_EQ(row->bookings.at(0).bamount, 1.2e15);
    EXPECT_EQ(row->outstanding, 3e14);
    Sheet s;
    // The sheet is written from these figures. Nothing in it is checked, only that writing
    // finishes.
    OutstandingAccountsReport::writeSheet(s, kFrom, kTo, data);
}

TEST_F(OutstandingAccountsTest, ClipboardTextByteForByte)
{
    // The config line makes the run copy the text to the clipboard, which run(true) expects to be
    // reported.
    folder.writeConfig({QStringLiteral("ReportsToClipboard=Y")});
    run(true);
    // A booking row after an account's first leaves the seven account columns empty.
    const QString blank7 = QStringLiteral("\t\t\t\t\t\t\t");
    EXPECT_EQ(clipboard,
              crlf({QStringLiteral("Outstanding Accounts from 01/03/2024 to 31/03/2024"),
                    QStringLiteral("Account ID\tInvoice No:\tClient ID\tInvoice To\tCompany\tPhone No\tEmail\t"
                                   "Booking ID\tArrive Date\tLast Night\tBooking Amount\tExtras\tPayments\t"
                                   "Outstanding\tGuests\tBooking Notes"),
                    n(a1) + "\t-\t" + n(carl) + "\tCarl Day\t\t+34 600\tc@x.es\t" + n(k1)
                        + "\t01/03/2024\t03/03/2024\t450\t20\t\t\tCarl Day, Eve Fox\tline1 / line2",
                    blank7 + n(k2) + "\t10/01/2024\t11/01/2024\t20\t0\t100\t390\tCarl Day\t",
                    n(a2) + "\t55\t" + n(dora) + "\t Dora\t\t\t\t" + n(k3) + "\t27/02/2024\t01/03/2024\t0\t0.01\t0\t"
                        + "0.01\t\t",
                    n(a5) + "\t-\t" + n(eve) + "\tEve Fox\t\t\t\t" + n(k5) + "\t31/03/2024\t01/04/2024\t10\t0\t15\t-5"
                        + "\tEve Fox\t",
                    n(a6) + "\t-\t\t\t\t\t\t" + n(k6) + "\t10/03/2024\t10/03/2024\t30\t0\t0\t30"
                        + "\tUnknown client - ID 998\t"}));
}

TEST_F(OutstandingAccountsTest, SheetShowsAccountFieldsFirstAndMoneyLast)
{
    // Without the clipboard setting the run writes a workbook, which is read back here.
    run(false);
    const Sheet s = readWorkbook();
    EXPECT_EQ(cellText(s, 1, 1), QStringLiteral("Outstanding Accounts from 01/03/2024 to 31/03/2024"));
    EXPECT_EQ(cellText(s, 3, 2) + "|" + cellText(s, 3, 6) + "|" + cellText(s, 3, 11),
              QStringLiteral("Invoice No.|Phone No.|Accom"));
    // Account 1 on rows 4 and 5.
    EXPECT_EQ(cellText(s, 4, 1), n(a1));
    EXPECT_EQ(cellText(s, 4, 2), QStringLiteral("-"));
    EXPECT_EQ(cellText(s, 4, 6), QStringLiteral("+34 600"));
    EXPECT_EQ(s.cell(4, 6)->kind, CellKind::Text);
    EXPECT_EQ(cellText(s, 4, 9), QStringLiteral("2024-03-01 00:00:00"));
    EXPECT_EQ(cellText(s, 4, 13), QString());
    EXPECT_EQ(cellText(s, 5, 1), QString());
    // Account 1's second row has no account id, and carries the payment and the balance.
    EXPECT_EQ(cellText(s, 5, 13) + "|" + cellText(s, 5, 14), QStringLiteral("100|390"));
    EXPECT_EQ(cellText(s, 6, 2), QStringLiteral("55"));
    EXPECT_EQ(cellText(s, 7, 14), QStringLiteral("-5"));
    EXPECT_EQ(cellText(s, 8, 14), QStringLiteral("30"));
    EXPECT_EQ(cellText(s, 9, 14), QString());
    // 390 + 0.01 - 5 + 30 = 415.01. Row 9 is left empty, and the sum goes in row 10.
    EXPECT_EQ(cellText(s, 10, 14), QStringLiteral("=sum(n4:n8) -> 415.01"));
    EXPECT_EQ(s.effectiveStyle(10, 14).numFormat, NumFormat::money);
    EXPECT_EQ(s.effectiveStyle(10, 2).align, HAlign::Center);
    // The client id column gets no alignment of its own.
    EXPECT_EQ(s.effectiveStyle(4, 3).align, std::nullopt);
    // Unlike the extras report, this sheet sets no autofilter.
    EXPECT_FALSE(s.autoFilter());
}

TEST_F(OutstandingAccountsTest, EmptyPeriodGivesHeadingsAndASumOverNothing)
{
    const auto data = OutstandingAccountsReport::gather(db(), QDate(2023, 1, 1), QDate(2023, 1, 31));
    EXPECT_TRUE(data.rows.empty());
    Sheet s;
    OutstandingAccountsReport::writeSheet(s, QDate(2023, 1, 1), QDate(2023, 1, 31), data);
    EXPECT_EQ(cellText(s, 3, 16), QStringLiteral("Booking Notes"));
    // With no rows the sum runs backwards over n4:n3 and gives 0. All 16 headings are still
    // written.
    EXPECT_EQ(cellText(s, 5, 14), QStringLiteral("=sum(n4:n3) -> 0"));
}

} // namespace
