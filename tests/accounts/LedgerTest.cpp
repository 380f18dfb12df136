/*
 * Tests the client ledger: how rows of one client are marked as matched, the running balance shown
 * through a credit, looking up rows by type and number, and how payments write, change and miss
 * their ledger rows. Most tests enter rows first, then call the code under test, then read the
 * stored rows back. ledgerOf shows each row as "amount:matched" in key order. journal lists the
 * write-log entries, so tests that check it clear dblog first so that only the writes under test
 * appear.
 */
#include "AccountFixture.h"

#include "accounts/PaymentLedger.h"
#include "platform/Transaction.h"
#include "records/DbLog.h"
#include "support/ScriptedUi.h"

namespace {

TEST_F(AccountTest, MatchingMarksRunsThatNetToZeroInKeyOrder)
{
    // One scenario per case: amounts are entered in order, and expected gives each row's mark in
    // key order.
    struct Case {
        const char* name;
        QList<double> amounts;
        QStringList expected;
    } cases[] = {
        {"newest row left out", {100, -60, -40, 50}, {"100:1", "-60:1", "-40:1", "50:0"}},
        {"a settled pair that is the newest waits", {100, -100}, {"100:0", "-100:0"}},
        {"two runs", {100, -100, 80, -80, 5}, {"100:1", "-100:1", "80:1", "-80:1", "5:0"}},
        {"within half a cent", {10.004, -10, 1}, {"10.004:1", "-10:1", "1:0"}},
        {"a cent off", {10.006, -10, 1}, {"10.006:0", "-10:0", "1:0"}},
        // 9.445 - 9.44 is half a cent exactly, which goes to the even 0.00;
        // in binary it is 0.005000000000000782 and would round up.
        {"an exact half cent", {9.445, -9.44, 1}, {"9.445:1", "-9.44:1", "1:0"}},
        {"single row", {25}, {"25:0"}},
        {"zero starting a run", {0, 30, 0, -30, 7}, {"0:1", "30:1", "0:1", "-30:1", "7:0"}},
        {"unfinished last run", {40, -40, 12, -2, 9}, {"40:1", "-40:1", "12:0", "-2:0", "9:0"}},
    };
    // Each case gets a fresh client id, so no earlier case's rows can join a run.
    qint32 client = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++client;
        for (double amount : c.amounts)
            ledger(client, amount);
        // The other client's row is keyed last, yet in "newest row left out" the 50 stays
        // unmarked, so the newest row is judged per client and not across the table.
        ledger(client + 1000, 1);  // another client's rows in between change nothing
        // Stale marks are cleared first.
        db->execute(QStringLiteral("update clienttran set matched = 1 where bbclientid = ?"), {client});
        // Traced on "newest row left out": 100, -60, -40 net to zero and are marked, and the
        // newest row, 50, is not. In "within half a cent", 10.004 - 10 leaves 0.004, which rounds
        // to 0.00 and counts as zero, while in "a cent off" 0.006 rounds to 0.01 and does not.
        ClientTran::matchTransactions(*db, client);
        EXPECT_EQ(ledgerOf(client), c.expected);
    }
}

TEST_F(AccountTest, AddingARowCompletesThePairBeforeIt)
{
    ledger(9, 100);
    ledger(9, -100);
    // Both rows net to zero, but -100 is the client's newest row, so neither is marked yet.
    ClientTran::matchTransactions(*db, 9);
    EXPECT_EQ(ledgerOf(9), QStringList({"100:0", "-100:0"}));
    ledger(9, 20);
    ClientTran::matchTransactions(*db, 9);
    // Once 20 becomes the newest row, the pair ahead of it is marked.
    EXPECT_EQ(ledgerOf(9), QStringList({"100:1", "-100:1", "20:0"}));
    // Matching rewrites marks only: no journal rows.
    db->execute(QStringLiteral("delete from dblog"));
    ClientTran::matchTransactions(*db, 9);
    EXPECT_TRUE(journal().isEmpty());
}

TEST_F(AccountTest, MatchingAThousandRowsBindsEveryKey)
{
    {
        // The transaction groups the 1,401 inserts into one commit.
        Transaction t(*db);  // one write for the fixture, not 1,401
        for (int i = 0; i < 700; ++i) {
            ledger(3, 10);
            ledger(3, -10);
        }
        ledger(3, 1);
        t.commit();
    }
    // 700 pairs make 1,400 marked rows, and the trailing 1, being newest and unbalanced, stays
    // unmarked.
    ClientTran::matchTransactions(*db, 3);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from clienttran where matched = 1")).toInt(), 1400);
}

// The balance a credit note shows runs through the client's rows as the
// statement lists them: by date, then by key among rows of one date.
TEST_F(AccountTest, BalanceThroughACreditFollowsTheStatementsOrder)
{
    struct Row {
        int day;
        double amount;
        const char* type;
    };
    struct Case {
        const char* name;
        QList<Row> rows;  // in the order entered
        double expected;
    } cases[] = {
        // Keyed after the credit, dated before it: on the statement above it.
        {"a payment entered after the credit but dated before it",
         {{1, 1000, "INV"}, {5, -1000, "CRN"}, {3, -660, "PMT"}},
         -660},
        {"a payment entered before the credit but dated after it",
         {{1, 1000, "INV"}, {8, -660, "PMT"}, {5, -1000, "CRN"}},
         0},
        {"rows of the credit's own date count up to its key",
         {{1, 1000, "INV"}, {5, -200, "PMT"}, {5, -1000, "CRN"}, {5, -300, "PMT"}},
         -200},
        // 9.445 - 9.44 is half a cent exactly, which goes to the even 0.00.
        {"exact decimal", {{1, 9.445, "INV"}, {2, -9.44, "CRN"}, {1, 1, "JNL"}}, 1},
    };
    qint32 client = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++client;
        // The other client's row is entered first, so a balance that counted it would be off by
        // 5000.
        ledger(client + 1000, 5000);  // another client's rows count for nothing
        // Copied after update(), so the credit passed to balanceThrough is the row as saved.
        ClientTran credit;
        for (const Row& r : c.rows) {
            ClientTran t;
            t.BBClientID = client;
            t.TranDate = day(r.day);
            t.TranType = QLatin1String(r.type);
            t.Amount = r.amount;
            t.update(*db);
            if (t.TranType == QLatin1String("CRN"))
                credit = t;
        }
        // Worked through the first case: on the statement the rows run INV day 1, then PMT day 3,
        // then CRN day 5, so 1000 - 660 - 1000 = -660. In the third case the -300 payment shares
        // the credit's date but has a later key, so it is left out: 1000 - 200 - 1000 = -200.
        EXPECT_EQ(credit.balanceThrough(*db), c.expected);
    }
}

TEST_F(AccountTest, AReprintedCreditShowsTheSameBalanceUnlessAnEarlierEntryCameSince)
{
    const auto enter = [this](int d, double amount) {
        ClientTran t;
        t.BBClientID = 7;
        // Every row is dated at 09:00, so two rows on one day tie on date and time and only the
        // key orders them.
        t.TranDate = day(d, 9);
        t.TranType = QStringLiteral("JNL");
        t.Amount = amount;
        t.update(*db);
        return t;
    };
    enter(1, 500);
    const ClientTran credit = enter(4, -200);
    EXPECT_EQ(credit.balanceThrough(*db), 300);
    enter(6, -300);
    enter(4, -50);  // the credit's own date and time, entered after it
    EXPECT_EQ(credit.balanceThrough(*db), 300);
    enter(2, -120.5);
    // The day-2 row sorts before the credit, giving 500 - 120.5 - 200 = 179.5. The day-6 row and
    // the later-keyed day-4 row still count for nothing.
    EXPECT_EQ(credit.balanceThrough(*db), 179.5);
}

TEST_F(AccountTest, FetchByTranNoFindsTheFirstRowOfTypeAndNumber)
{
    ledger(1, 5, QStringLiteral("INV"), 12);
    const qint32 first = ledger(2, -5, QStringLiteral("PMT"), 12);
    // Three rows share number 12. The INV row has the wrong type, and of the two PMT rows the
    // lower key is returned.
    ledger(3, -6, QStringLiteral("PMT"), 12);
    ClientTran t;
    ASSERT_TRUE(t.fetchByTranNo(*db, QStringLiteral("PMT"), 12));
    EXPECT_EQ(t.BBClientTranID, first);
    ClientTran untouched = t;
    EXPECT_FALSE(t.fetchByTranNo(*db, QStringLiteral("PMT"), 13));
    // A failed lookup must leave the object exactly as it was.
    EXPECT_EQ(t, untouched);
}

TEST_F(AccountTest, APaymentWritesItsLedgerRowOnTheDayItWasRecorded)
{
    Clock::setNow(QDateTime(QDate(2024, 3, 20), QTime(14, 30)));
    ledger(4, 150);  // the invoice it settles
    Payment p;
    p.BBAccountID = account(4);
    p.CreateDate = Clock::now();
    p.PaymentDate = day(17);
    p.PaymentType = QStringLiteral("0");
    p.Reference = QStringLiteral("BANK 123");
    p.Amount = 150.00;
    db->execute(QStringLiteral("delete from dblog"));
    PaymentLedger::addPayment(*db, p, 4);

    ASSERT_GT(p.BBPaymentID, 0);
    ClientTran t;
    ASSERT_TRUE(t.fetchByTranNo(*db, QStringLiteral("PMT"), p.BBPaymentID));
    EXPECT_EQ(t.BBClientID, 4);
    // The ledger row is dated on the day the payment was recorded (20 March, time dropped), not on
    // the 17th set as PaymentDate.
    EXPECT_EQ(t.TranDate, QDateTime(QDate(2024, 3, 20), QTime(0, 0)));
    EXPECT_EQ(t.Reference, QStringLiteral("BANK 123"));
    // The payment enters the ledger as a negative amount with no VAT.
    EXPECT_EQ(t.Amount, -150.00);
    EXPECT_EQ(t.VAT, 0.0);
    EXPECT_EQ(db->scalar(QStringLiteral("select trandate from clienttran where bbclienttranid = ?"), {t.BBClientTranID})
                  .toString(),
              QStringLiteral("2024-03-20 00:00:00"));
    // Two journal entries in this order: the payment row first, then its ledger row.
    EXPECT_EQ(journal(), QStringList({QStringLiteral("U payment %1").arg(p.BBPaymentID),
                                      QStringLiteral("U clienttran %1").arg(t.BBClientTranID)}));
    // Matched only once a further row arrives.
    EXPECT_EQ(ledgerOf(4), QStringList({"150:0", "-150:0"}));
}

TEST_F(AccountTest, AFailedLedgerRowLeavesNoPayment)
{
    Payment p = payment(account(4), 1, 0);  // a key taken, so the next is new
    db->execute(QStringLiteral("delete from dblog"));
    // Every insert into clienttran fails from here on, so the payment row is written but its
    // ledger row is not.
    db->setStatementHook([](const QString& sql) {
        if (sql.startsWith(QStringLiteral("insert into clienttran")))
            throw DbError(QStringLiteral("disk full"));
    });
    Payment fresh;
    fresh.BBAccountID = p.BBAccountID;
    fresh.Amount = 80;
    EXPECT_THROW(PaymentLedger::addPayment(*db, fresh, 4), DbError);
    db->setStatementHook({});
    // The failed call must also reset the key on the caller's object, not only remove the stored
    // row.
    EXPECT_EQ(fresh.BBPaymentID, 0);
    // Only the payment set up before the failure remains.
    EXPECT_EQ(count(QStringLiteral("payment")), 1);
    EXPECT_EQ(count(QStringLiteral("clienttran")), 0);
    EXPECT_TRUE(journal().isEmpty());
}

TEST_F(AccountTest, ChangingAPaymentsReferenceChangesOnlyThatOfItsLedgerRow)
{
    Payment p;
    p.BBAccountID = account(4);
    p.Amount = 75;
    // A value set before saving, so the test can check that the edit keeps it.
    p.PaymentID = 880;  // acknowledged by the service
    p.Reference = QStringLiteral("old");
    PaymentLedger::addPayment(*db, p, 4);
    ClientTran before;
    ASSERT_TRUE(before.fetchByTranNo(*db, QStringLiteral("PMT"), p.BBPaymentID));

    Payment edited;
    ASSERT_TRUE(edited.fetch(*db, p.BBPaymentID));
    edited.Reference = QStringLiteral("new ref");
    edited.BBAccountID = account(4);
    PaymentLedger::saveChangedPayment(*db, edited);

    Payment stored;
    ASSERT_TRUE(stored.fetch(*db, p.BBPaymentID));
    // saveChangedPayment keeps PaymentID and account, and in the ledger row it changes only the
    // reference.
    EXPECT_EQ(stored.PaymentID, 880);
    EXPECT_EQ(stored.BBAccountID, edited.BBAccountID);
    ClientTran after;
    ASSERT_TRUE(after.fetchByTranNo(*db, QStringLiteral("PMT"), p.BBPaymentID));
    ClientTran expected = before;
    expected.Reference = QStringLiteral("new ref");
    EXPECT_EQ(after, expected);
}

TEST_F(AccountTest, AMissingLedgerRowIsReported)
{
    // A payment with no clienttran row behind it.
    const Payment p = payment(account(4), 1, 10);
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Invalid BBPaymentID offered in getClientTran: %1").arg(p.BBPaymentID));
    // The missing row gives an empty result plus the expected message, not a throw.
    EXPECT_FALSE(PaymentLedger::getClientTran(*db, p).has_value());
    ui.expectMessage(QStringLiteral("Invalid BBPaymentID offered in updateClientTranReference: %1").arg(p.BBPaymentID));
    PaymentLedger::updateClientTranReference(*db, p);
    // Updating the reference reports the problem and does not create the missing row.
    EXPECT_EQ(count(QStringLiteral("clienttran")), 0);
    EXPECT_EQ(ui.messages().back().title, QStringLiteral("Error reading database"));
    EXPECT_EQ(ui.messages().back().icon, MsgIcon::Critical);
}

} // namespace
