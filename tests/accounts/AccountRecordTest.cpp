#include "AccountFixture.h"

#include "app/AppContext.h"
#include "app/DiaryLib.h"
#include "accounts/PaymentTranEdit.h"
#include "accounts/Payments.h"
#include "fields/qvLib.h"
#include "records/AccommodationTotal.h"
#include "support/HalfCents.h"

#include <QComboBox>
#include <random>

namespace {

TEST_F(AccountTest, AnEmptyAccountHasNoBalanceNoItemsAndNoPayments)
{
    const qint32 a = account(5);
    EXPECT_EQ(Account::getBalanceOnAccount(*db, a), 0.0);
    EXPECT_EQ(Account::getItemCount(*db, a), 0);
    EXPECT_FALSE(Account::hasPayments(*db, a));
    EXPECT_TRUE(Account::getPayments(*db, a).isEmpty());
}

TEST_F(AccountTest, BalanceIsNightsOfItsBookingsPlusItsExtrasLessPayments)
{
    const qint32 a = account(5);
    const qint32 other = account(6);
    const qint32 b = booking(a);
    // The room has an account of its own, yet its nights stay on the booking's account.
    const qint32 g = guest(b, 1, other);
    night(b, 1, 1, 80.00);
    extra(g, a, 2, 1.5, 10.00);
    extra(g, a, 2, 2, 3.35);
    payment(a, 2, 50.00);
    // An extra of another booking charged here counts; this booking's extra charged elsewhere does not.
    const qint32 elsewhere = guest(booking(other), 2);
    extra(elsewhere, a, 2, 1, 0.5);
    extra(g, other, 2, 1, 99);

    EXPECT_NEAR(Account::getBalanceOnAccount(*db, a), 52.20, 1e-9);
    EXPECT_EQ(Account::getItemCount(*db, a), 4);  // one booking, three extras
    EXPECT_EQ(Account::getExtrasCount(*db, a), 3);
    EXPECT_NEAR(getBookingRoomTotal(*db, b), 80.00, 1e-9);
}

// Nights, extras and payments with half cents, whose binary sums miss: each
// balance is worked out in whole thousandths and rounded half to even in whole
// numbers (support/HalfCents); the payment window's caption shows it so.
TEST_F(AccountTest, BalancesAndPaymentTotalsWithHalfCentsMatchTheExactOracle)
{
    std::mt19937 random(420695);
    int binaryMisses = 0;
    for (int i = 0; i < 60; ++i) {
        const qint32 a = account(5);
        const qint32 b = booking(a);
        const qint32 g = guest(b);
        long long balance = 0;
        long long paid = 0;
        double binary = 0;
        for (int d = 1, nights = 1 + int(random() % 6); d <= nights; ++d) {
            const long long rate = HalfCents::halfCent(random);
            night(b, 1, d, HalfCents::amount(rate));
            balance += rate;
            binary += HalfCents::amount(rate);
        }
        for (unsigned x = 0, count = random() % 3; x < count; ++x) {
            const long long tenths = 1 + random() % 30;
            const long long cents = 1 + random() % 2000;
            extra(g, a, 2, double(tenths) / 10, double(cents) / 100);
            balance += tenths * cents;
            binary += double(tenths) / 10 * (double(cents) / 100);
        }
        for (unsigned p = 0, count = 1 + random() % 3; p < count; ++p) {
            const long long amount = HalfCents::halfCent(random);
            payment(a, 2, HalfCents::amount(amount));
            paid += amount;
            balance -= amount;
            binary -= HalfCents::amount(amount);
        }
        SCOPED_TRACE(i);
        UnreadRows unread;
        EXPECT_EQ(listedPaymentsTotal(*db, a, unread), HalfCents::amount(paid));
        EXPECT_EQ(Account::getBalanceOnAccount(*db, a), HalfCents::amount(balance));
        EXPECT_EQ(PaymentTranEdit::accountCaption(*db, fetched(a), unread),
                  QStringLiteral("A/C ID %1 O/S = %2").arg(a).arg(formatAmount(HalfCents::rounded(balance))));
        binaryMisses += roundAmount(binary) != HalfCents::rounded(balance) ? 1 : 0;
    }
    EXPECT_GT(binaryMisses, 3) << "the table must be one that a binary sum gets wrong";
}

TEST_F(AccountTest, AnAccountHoldingOnlyPaymentsCountsNoItems)
{
    const qint32 a = account(5);
    payment(a, 9, 20);
    payment(a, 3, 30);
    payment(a, 3, 40);
    EXPECT_EQ(Account::getItemCount(*db, a), 0);
    EXPECT_TRUE(Account::hasPayments(*db, a));
    EXPECT_NEAR(Account::getBalanceOnAccount(*db, a), -90, 1e-9);
    QList<double> order;
    for (const Payment& p : Account::getPayments(*db, a))
        order << p.Amount;
    EXPECT_EQ(order, QList<double>({30, 40, 20}));  // by payment date, then key
}

TEST_F(AccountTest, FetchAccountsLooksForAnotherOpenAccountOfTheClient)
{
    const qint32 a = account(5);
    account(5, QStringLiteral("C"));
    account(6);
    EXPECT_FALSE(Account::fetchAccounts(*db, a, 5));
    EXPECT_TRUE(Account::fetchAccounts(*db, 0, 5));
    const qint32 second = account(5);
    EXPECT_TRUE(Account::fetchAccounts(*db, a, 5));
    EXPECT_TRUE(Account::fetchAccounts(*db, second, 5));
}

TEST(AccountHelpers, StatusWordsAndCodes)
{
    struct Case {
        const char* status;
        const char* name;
        const char* toggle;
    } cases[] = {{"O", "Uninvoiced", "Open"}, {"C", "Closed", "Close"}, {"o", "Closed", "Close"}, {"", "Closed", "Close"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(accountStatusName(QString::fromLatin1(c.status)), QLatin1String(c.name));
        EXPECT_EQ(accountToggleCaption(QString::fromLatin1(c.status)), QLatin1String(c.toggle));
    }

    QComboBox list;
    EXPECT_EQ(accountStatusCodeAt(list), QString());
    list.addItems({QStringLiteral("Uninvoiced"), QStringLiteral("Closed"), QStringLiteral("Other")});
    const char* codes[] = {"O", "C", ""};
    for (int i = 0; i < 3; ++i) {
        list.setCurrentIndex(i);
        EXPECT_EQ(accountStatusCodeAt(list), QLatin1String(codes[i])) << i;
    }
    list.setCurrentIndex(-1);
    EXPECT_EQ(accountStatusCodeAt(list), QString());
}

TEST_F(AccountTest, OpenAccountIsTheClientsOnlyOneElseANewOne)
{
    AppContext main;
    main.setDB(std::move(db));
    Database& d = main.DB();
    const auto openAccounts = [&](qint32 client) {
        return d.scalar(QStringLiteral("select count(*) from account where invoiceto = ? and status = 'O'"), {client})
            .toInt();
    };
    Account closed;
    closed.InvoiceTo = 7;
    closed.Status = QStringLiteral("C");
    closed.update(d);

    // None open: a new one, VAT code 1.
    const qint32 first = getOpenAccount(main, 7);
    EXPECT_NE(first, closed.BBAccountID);
    Account a;
    ASSERT_TRUE(a.fetch(d, first));
    EXPECT_EQ(a.InvoiceTo, 7);
    EXPECT_EQ(a.Status, QStringLiteral("O"));
    EXPECT_EQ(a.VatCode, 1);
    // Exactly one: that one, nothing written.
    EXPECT_EQ(getOpenAccount(main, 7), first);
    EXPECT_EQ(openAccounts(7), 1);
    // Two: a third is opened.
    openNewAccount(main, 7);
    const qint32 third = getOpenAccount(main, 7);
    EXPECT_EQ(openAccounts(7), 3);
    EXPECT_GT(third, first);
}

TEST_F(AccountTest, RoomNameOfABookedRoom)
{
    db->execute(QStringLiteral("insert into room (bbroomid, roomname) values(4, 'Garden')"));
    const qint32 b = booking(account(1));
    EXPECT_EQ(getGuestRoomName(*db, guest(b, 4)), QStringLiteral("Garden"));
    EXPECT_EQ(getGuestRoomName(*db, guest(b, 9)), QStringLiteral("Error: No room name"));
    EXPECT_EQ(getGuestRoomName(*db, 999), QStringLiteral("Error: No room name"));
    EXPECT_EQ(getBookingRoomTotal(*db, b), 0.0);
}

} // namespace
