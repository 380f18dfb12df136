#include "AccountFixture.h"

#include "accounts/AccountValidator.h"
#include "accounts/PaymentLedger.h"
#include "support/ScriptedUi.h"

namespace {

class Validation : public AccountTest {
protected:
    QString status(qint32 key) { return fetched(key).Status; }

    qint32 accountOfPayment(qint32 paymentKey)
    {
        Payment p;
        EXPECT_TRUE(p.fetch(*db, paymentKey));
        return p.BBAccountID;
    }

    qint32 accountOfExtra(qint32 extraKey)
    {
        Extra e;
        EXPECT_TRUE(e.fetch(*db, extraKey));
        return e.BBAccountID;
    }

    AccountValidator validator;
};

TEST_F(Validation, AnAccountStillHoldingABookingOrNoAccountAtAllIsLeftAlone)
{
    const qint32 a = account(1);
    const qint32 target = account(1);
    booking(a);
    payment(a, 1, 10);
    db->execute(QStringLiteral("delete from dblog"));
    validator.validateAccount(*db, a, target);
    validator.validateAccount(*db, 0, target);
    validator.validateAccount(*db, 999, target);
    EXPECT_EQ(status(a), QStringLiteral("O"));
    EXPECT_TRUE(journal().isEmpty());
}

TEST_F(Validation, AnEmptiedAccountIsClosedAndItsPaymentsMoveInDateOrder)
{
    const qint32 a = account(1);
    const qint32 target = account(1);
    Payment later = payment(a, 9, 30);
    Payment earlier = payment(a, 4, 20);
    PaymentLedger::addPayment(*db, later, 1);  // ledger rows, as the payment editor writes them
    const QStringList ledgerBefore = ledgerOf(1);
    db->execute(QStringLiteral("delete from dblog"));

    validator.validateAccount(*db, a, target);

    EXPECT_EQ(status(a), QStringLiteral("C"));
    EXPECT_EQ(accountOfPayment(earlier.BBPaymentID), target);
    EXPECT_EQ(accountOfPayment(later.BBPaymentID), target);
    EXPECT_EQ(journal(), QStringList({QStringLiteral("U account %1").arg(a),
                                      QStringLiteral("U payment %1").arg(earlier.BBPaymentID),
                                      QStringLiteral("U payment %1").arg(later.BBPaymentID)}));
    EXPECT_EQ(ledgerOf(1), ledgerBefore);
}

TEST_F(Validation, PaymentsMovingToAnotherClientTakeTheirLedgerRowsAlong)
{
    const qint32 a = account(1);
    const qint32 target = account(2);
    ledger(1, 100, QStringLiteral("INV"), 1);
    Payment p = payment(a, 1, 100);
    p.BBPaymentID = 0;
    PaymentLedger::addPayment(*db, p, 1);
    ledger(1, 5);
    ledger(2, 100, QStringLiteral("INV"), 2);
    ledger(2, 7);
    ClientTran::matchTransactions(*db, 1);
    ASSERT_EQ(ledgerOf(1), QStringList({"100:1", "-100:1", "5:0"}));

    validator.validateAccount(*db, a, target);

    ClientTran moved;
    ASSERT_TRUE(moved.fetchByTranNo(*db, QStringLiteral("PMT"), p.BBPaymentID));
    EXPECT_EQ(moved.BBClientID, 2);
    // Client 1 owes the invoice again; client 2's invoice is settled by the payment.
    EXPECT_EQ(ledgerOf(1), QStringList({"100:0", "5:0"}));
    EXPECT_EQ(ledgerOf(2), QStringList({"-100:1", "100:1", "7:0"}));  // in key order
}

TEST_F(Validation, AnEmptiedAccountWithoutATargetKeepsItsPayments)
{
    const qint32 a = account(1);
    const Payment p = payment(a, 1, 10);
    validator.validateAccount(*db, a, 0);
    EXPECT_EQ(status(a), QStringLiteral("C"));
    EXPECT_EQ(accountOfPayment(p.BBPaymentID), a);
}

TEST_F(Validation, AFailureHalfWayChangesNothing)
{
    const qint32 a = account(1);
    const qint32 target = account(1);
    const Payment first = payment(a, 1, 10);
    payment(a, 2, 20);
    int saves = 0;
    db->setStatementHook([&](const QString& sql) {
        if (sql.startsWith(QStringLiteral("update payment")) && ++saves == 2)
            throw DbError(QStringLiteral("disk full"));
    });
    EXPECT_THROW(validator.validateAccount(*db, a, target), DbError);
    db->setStatementHook({});
    EXPECT_EQ(status(a), QStringLiteral("O"));
    EXPECT_EQ(accountOfPayment(first.BBPaymentID), a);
}

TEST_F(Validation, ClosingTheClientsEmptyAccountsLeavesPaymentsWhereTheyAre)
{
    const qint32 withBooking = account(1);
    const qint32 empty = account(1);
    const qint32 onlyPayment = account(1);
    const qint32 withExtra = account(1);
    const qint32 otherClient = account(2);
    booking(withBooking);
    const Payment p = payment(onlyPayment, 1, 15);
    extra(guest(booking(account(3))), withExtra);

    validator.closeEmptyAccountsForClient(*db, 1);

    EXPECT_EQ(status(withBooking), QStringLiteral("O"));
    EXPECT_EQ(status(empty), QStringLiteral("C"));
    EXPECT_EQ(status(onlyPayment), QStringLiteral("C"));
    EXPECT_EQ(status(withExtra), QStringLiteral("O"));
    EXPECT_EQ(status(otherClient), QStringLiteral("O"));
    EXPECT_EQ(accountOfPayment(p.BBPaymentID), onlyPayment);
}

// An empty account whose VAT code another program damaged is left open (it
// would be written back with a code nobody read), and the client's other
// empty accounts still close: opening the client's window, which closes them,
// is not stopped by it, nor is Close Empty Accounts.
TEST_F(Validation, AnEmptyAccountWhoseVatCodeCannotBeReadStaysOpenAndTheRestClose)
{
    for (const char* damaged : {"'abc'", "X'00'", "1e999", "70000"}) {
        SCOPED_TRACE(damaged);
        const qint32 unreadable = account(1);
        const qint32 empty = account(1);
        db->execute(QStringLiteral("update account set vatcode = %1 where bbaccountid = ?").arg(QLatin1String(damaged)),
                    {unreadable});
        validator.closeEmptyAccountsForClient(*db, 1);
        EXPECT_EQ(status(unreadable), QStringLiteral("O"));
        EXPECT_EQ(status(empty), QStringLiteral("C"));
        validator.closeAllEmptyAccounts(*db);
        EXPECT_EQ(status(unreadable), QStringLiteral("O"));
        // Emptied by a move: left open, its payments where they are.
        const Payment p = payment(unreadable, 1, 10);
        EXPECT_NO_THROW(validator.validateAccount(*db, unreadable, account(1)));
        EXPECT_EQ(status(unreadable), QStringLiteral("O"));
        EXPECT_EQ(accountOfPayment(p.BBPaymentID), unreadable);
        db->execute(QStringLiteral("update account set status = 'C' where bbaccountid = ?"), {unreadable});
    }
}

TEST_F(Validation, CloseAllEmptyAccountsGoesThroughEveryClient)
{
    // Nothing open: nothing written.
    account(1, QStringLiteral("C"));
    db->execute(QStringLiteral("delete from dblog"));
    validator.closeAllEmptyAccounts(*db);
    EXPECT_TRUE(journal().isEmpty());

    const qint32 a = account(1);
    const qint32 b = account(2);
    const qint32 kept = account(3);
    booking(kept);
    validator.closeAllEmptyAccounts(*db);
    EXPECT_EQ(status(a), QStringLiteral("C"));
    EXPECT_EQ(status(b), QStringLiteral("C"));
    EXPECT_EQ(status(kept), QStringLiteral("O"));
}

// Close Empty Accounts over an open account whose client another program
// damaged: no client it can read holds it, so it is left open, and named
// once with the other empty account left open (its VAT code cannot be read);
// every other empty account is closed, and one holding a booking stays open.
TEST_F(Validation, CloseEmptyAccountsLeavesAnAccountWithADamagedClientOpenNamingItAndClosesTheRest)
{
    for (const char* damaged : {"'abc'", "''", "X'00'", "1e999", "99999999999"}) {
        SCOPED_TRACE(damaged);
        const qint32 noClient = account(1);
        const qint32 noCode = account(2);
        const qint32 heldNoClient = account(2);
        booking(heldNoClient);
        const qint32 empty = account(1);
        const qint32 otherEmpty = account(3);
        db->execute(
            QStringLiteral("update account set invoiceto = %1 where bbaccountid in (?, ?)").arg(QLatin1String(damaged)),
            {noClient, heldNoClient});
        db->execute(QStringLiteral("update account set vatcode = 'x' where bbaccountid = ?"), {noCode});
        {
            ScriptedUi ui;
            ui.expectMessage(QStringLiteral("Account %1: Invoice To (").arg(noClient));
            closeAllEmptyAccounts(*db);
            ASSERT_EQ(ui.messages().size(), 1u);
            const QString told = ui.messages().front().text;
            EXPECT_TRUE(told.contains(QStringLiteral("Account %1: VAT code (").arg(noCode))) << told.toStdString();
            EXPECT_FALSE(told.contains(QStringLiteral("Account %1:").arg(heldNoClient))) << told.toStdString();
        }
        EXPECT_EQ(status(noClient), QStringLiteral("O"));
        EXPECT_EQ(status(noCode), QStringLiteral("O"));
        EXPECT_EQ(status(heldNoClient), QStringLiteral("O"));
        EXPECT_EQ(status(empty), QStringLiteral("C"));
        EXPECT_EQ(status(otherEmpty), QStringLiteral("C"));
        db->execute(QStringLiteral("update account set status = 'C'"));
    }
}

// The room account links of the Part's cases; accounts are made in key order.
TEST_F(Validation, TheRoomAccountFollowsTheRoomsExtras)
{
    const qint32 bookingAccount = account(1);
    const qint32 seven = account(1);
    const qint32 nine = account(1);
    const qint32 eleven = account(1);
    const qint32 twelve = account(1);
    const qint32 b = booking(bookingAccount);
    const Payment onTwelve = payment(twelve, 1, 40);

    // No extras, room account 12: the link goes, 12 is closed, its payment joins the booking's account.
    const qint32 bare = guest(b, 1, twelve);
    validator.validateGuestAccount(*db, bare);
    EXPECT_EQ(roomAccountOf(bare), 0);
    EXPECT_EQ(status(twelve), QStringLiteral("C"));
    EXPECT_EQ(accountOfPayment(onTwelve.BBPaymentID), bookingAccount);

    // One extra on 7, no room account: linked to 7, nothing validated.
    const qint32 one = guest(b, 2);
    extra(one, seven);
    validator.validateGuestAccount(*db, one);
    EXPECT_EQ(roomAccountOf(one), seven);

    // One extra on the booking's account, no room account: nothing changes.
    const qint32 plain = guest(b, 3);
    extra(plain, bookingAccount);
    db->execute(QStringLiteral("delete from dblog"));
    validator.validateGuestAccount(*db, plain);
    EXPECT_EQ(roomAccountOf(plain), 0);
    EXPECT_TRUE(journal().isEmpty());

    // Two extras on 7 and 9, room account 9: nothing changes.
    const qint32 two = guest(b, 4, nine);
    extra(two, nine, 5);
    extra(two, seven, 3);
    db->execute(QStringLiteral("delete from dblog"));
    validator.validateGuestAccount(*db, two);
    EXPECT_EQ(roomAccountOf(two), nine);
    EXPECT_TRUE(journal().isEmpty());

    // The same with room account 11: linked to 7 (the earlier extra), 11 validated against 7.
    const qint32 twoElsewhere = guest(b, 5, eleven);
    extra(twoElsewhere, nine, 5);
    extra(twoElsewhere, seven, 3);
    validator.validateGuestAccount(*db, twoElsewhere);
    EXPECT_EQ(roomAccountOf(twoElsewhere), seven);
    EXPECT_EQ(status(eleven), QStringLiteral("C"));
    EXPECT_EQ(status(seven), QStringLiteral("O"));

    // A guest row that is not there: nothing is written.
    db->execute(QStringLiteral("delete from dblog"));
    validator.validateGuestAccount(*db, 999);
    EXPECT_TRUE(journal().isEmpty());
}

// An extra whose account cannot be read leaves the room's link undecided: the
// check is refused naming that value, and nothing is written.
TEST_F(Validation, AnExtraWhoseAccountCannotBeReadIsNamedAndNothingIsWritten)
{
    const qint32 seven = account(1);
    const qint32 b = booking(account(1));
    const qint32 room = guest(b, 1);
    extra(room, seven);
    db->execute(QStringLiteral("update extra set bbaccountid = 'abc'"));
    db->execute(QStringLiteral("delete from dblog"));
    try {
        validator.validateGuestAccount(*db, room);
        ADD_FAILURE() << "not refused";
    } catch (const DbError& e) {
        EXPECT_EQ(e.cause(), DbError::Cause::Unreadable);
        ASSERT_TRUE(e.place().has_value());
        EXPECT_EQ(e.place()->table, QStringLiteral("extra"));
        EXPECT_EQ(e.place()->column, QStringLiteral("BBAccountID"));
    }
    EXPECT_EQ(roomAccountOf(room), 0);
    EXPECT_TRUE(journal().isEmpty());
}

TEST_F(Validation, AMovedBookingTakesItsExtrasAlongAndClosesTheOldAccount)
{
    const qint32 oldAccount = account(1);
    const qint32 newAccount = account(1);
    const qint32 elsewhere = account(1);
    const qint32 b = booking(oldAccount);
    const qint32 room1 = guest(b, 1);
    const qint32 room2 = guest(b, 2, elsewhere);
    const qint32 x1 = extra(room1, oldAccount, 2);
    const qint32 x2 = extra(room2, oldAccount, 1);
    const qint32 x3 = extra(room2, elsewhere, 3);
    const Payment deposit = payment(oldAccount, 1, 50);

    Booking moved;
    ASSERT_TRUE(moved.fetch(*db, b));
    moved.BBAccountID = newAccount;
    moved.update(*db);
    validator.validateBooking(*db, moved, oldAccount);

    EXPECT_EQ(accountOfExtra(x1), newAccount);
    EXPECT_EQ(accountOfExtra(x2), newAccount);
    EXPECT_EQ(accountOfExtra(x3), elsewhere);
    // Room 2 still has an extra on its own account, so its link stays.
    EXPECT_EQ(roomAccountOf(room2), elsewhere);
    EXPECT_EQ(roomAccountOf(room1), 0);
    EXPECT_EQ(status(oldAccount), QStringLiteral("C"));
    EXPECT_EQ(accountOfPayment(deposit.BBPaymentID), newAccount);
    EXPECT_NEAR(Account::getBalanceOnAccount(*db, newAccount), 20 - 50, 1e-9);
}

} // namespace
