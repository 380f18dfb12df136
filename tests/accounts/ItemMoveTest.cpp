// Moving a booking or an extra between a client's accounts and to another client.
#include "DeskFixture.h"

#include "accounts/ClientAccounts.h"
#include "app/SharedLookups.h"
#include "records/Account.h"

#include <QLabel>

namespace {

// Every test starts with client Jane, her open account June (from), a booking on it with Jane as
// guest, a Dinner stock item priced 25, and an extra of 2 Dinners at 25 charged to from.
class ItemMoveTest : public DeskTest {
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        jane = addClient(QStringLiteral("Doe"), QStringLiteral("Jane"));
        from = addAccount(jane, QStringLiteral("O"), QStringLiteral("June"));
        booking = addBooking(jane, from);
        room = addGuest(booking, jane);
        dinner = addStock(QStringLiteral("Dinner"), 25);
        extra = addExtra(room, from, dinner, 2, 25);
    }

    // Reads the from account afresh for initialise, which is given the account the item currently
    // sits on.
    Account fromAccount()
    {
        Account a;
        a.fetch(db(), from);
        return a;
    }

    qint32 jane = 0, from = 0, booking = 0, room = 0, dinner = 0, extra = 0;
};

TEST_F(ItemMoveTest, MovingToAnotherClientDependsOnHowManyOpenAccountsItHas)
{
    struct Case {
        int openAccounts;
        bool choiceShown;
    };
    // The target client's open accounts decide the path. None means a new account is made. One is
    // taken without asking. Two or more open the choice list with its create button shown, and
    // index 1 is picked.
    for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(c.openAccounts);
        const qint32 other = addClient(QStringLiteral("Roe"));
        QList<qint32> keys;
        for (int i = 0; i < c.openAccounts; ++i)
            keys << addAccount(other);
        addAccount(other, QStringLiteral("C"));  // a closed one never counts
        // The client search answers with the new client without opening any window.
        clientSearchHook() = [other](AppContext&) { return other; };
        // The booking moved on the previous pass, so its current account is read before each move.
        const qint32 itemAccount = db().scalar(QStringLiteral("select bbaccountid from booking where bbbookingid = ?"),
                                               {booking}).toInt();
        Account on;
        on.fetch(db(), itemAccount);
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgClientAccounts"), [](QDialog& d) {
            click(d, "cmdInvoiceToChange");
            return d.result();
        });
        QStringList offered;
        if (c.choiceShown)
            ui.expectModal(QStringLiteral("dlgClientAccounts2"), [&](QDialog& d) {
                auto* list = child<QComboBox>(d, "cboAccounts");
                for (int i = 0; i < list->count(); ++i)
                    offered << list->itemText(i);
                EXPECT_TRUE(child<QPushButton>(d, "cmdCreateAccount")->isVisibleTo(&d));
                list->setCurrentIndex(1);
                click(d, "cmdSelect");
                return d.result();
            });
        ClientAccounts move;
        move.initialise(main, QStringLiteral("B"), booking, on, false);
        ASSERT_TRUE(move.newAccountChosen());
        const qint32 target = move.newAccountID();
        // With no open account the target is newly made. keys is then empty, so only a positive
        // key is required.
        if (c.openAccounts == 0)
            EXPECT_GT(target, keys.isEmpty() ? 0 : keys.last());
        else
            EXPECT_EQ(target, keys.value(c.choiceShown ? 1 : 0));
        if (c.choiceShown) {
            EXPECT_EQ(offered, QStringList({QStringLiteral("A/C ID %1 - ").arg(keys[0]),
                                            QStringLiteral("A/C ID %1 - ").arg(keys[1])}));
        }
        // However it was reached, the target account is invoiced to the new client.
        EXPECT_EQ(db().scalar(QStringLiteral("select invoiceto from account where bbaccountid = ?"), {target}).toInt(),
                  other);
        // The booking's extra followed it, and the emptied account closed.
        EXPECT_EQ(db().scalar(QStringLiteral("select bbaccountid from booking where bbbookingid = ?"), {booking}).toInt(),
                  target);
        EXPECT_EQ(extraAccount(extra), target);
        // The account the booking left held nothing else, so it closed.
        EXPECT_EQ(accountStatus(itemAccount), QStringLiteral("C"));
    }
}

TEST_F(ItemMoveTest, SameClientChoiceListsOtherOpenAccountsAndMovesTheExtra)
{
    // Jane gains a second account holding a booking and an empty one. The from account keeps its
    // booking and gets a payment of 30.
    const qint32 second = addAccount(jane);
    const qint32 empty = addAccount(jane);
    addBooking(jane, second, QDate(2024, 2, 1));
    const qint32 payment = addPayment(from, 30);
    ScriptedUi ui;
    QString item, message;
    ui.expectModal(QStringLiteral("dlgClientAccounts"), [&](QDialog& d) {
        item = child<QLabel>(d, "lblItem")->text();
        message = child<QLabel>(d, "lblInvoiceMessage")->text();
        // With the last initialise argument false, the new-account button is hidden.
        EXPECT_FALSE(child<QPushButton>(d, "cmdNewAccount")->isVisibleTo(&d));
        click(d, "cmdAccountChange");
        return d.result();
    });
    QStringList offered;
    ui.expectModal(QStringLiteral("dlgClientAccounts2"), [&](QDialog& d) {
        auto* list = child<QComboBox>(d, "cboAccounts");
        for (int i = 0; i < list->count(); ++i)
            offered << list->itemText(i);
        // The list opens on its first entry, so Select alone takes the second account.
        EXPECT_EQ(list->currentIndex(), 0);
        EXPECT_FALSE(child<QPushButton>(d, "cmdCreateAccount")->isVisibleTo(&d));
        click(d, "cmdSelect");
        return d.result();
    });
    ClientAccounts move;
    move.initialise(main, QStringLiteral("X"), extra, fromAccount(), false);
    EXPECT_TRUE(item.startsWith(QStringLiteral("Extra - ")));
    EXPECT_TRUE(item.endsWith(QStringLiteral(" (2 x Dinner @25.00)")));
    // The message names the account the item is on, by key and label.
    EXPECT_EQ(message, QStringLiteral("On account ID %1 / June will be invoiced to:").arg(from));
    ASSERT_EQ(offered.size(), 2);
    // An account holding a booking is described with that booking. The empty account ends right
    // after the dash.
    EXPECT_TRUE(offered[0].startsWith(QStringLiteral("A/C ID %1 - BkID ").arg(second)));
    EXPECT_EQ(offered[1], QStringLiteral("A/C ID %1 - ").arg(empty));
    EXPECT_EQ(move.newAccountID(), second);
    EXPECT_EQ(extraAccount(extra), second);
    // The booking stays, so the old account stays open with its payment.
    EXPECT_EQ(accountStatus(from), QStringLiteral("O"));
    EXPECT_EQ(db().scalar(QStringLiteral("select bbaccountid from payment where bbpaymentid = ?"), {payment}).toInt(),
              from);
}

TEST_F(ItemMoveTest, NewAccountNeedsAYesAndMovingTheLastItemCarriesThePayments)
{
    // With the extras removed, the booking is the last item on from. Jane has no other account,
    // and the account-change button is hidden.
    db().execute(QStringLiteral("delete from extra"));
    const qint32 payment = addPayment(from, 40);
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClientAccounts"), [&](QDialog& d) {
        EXPECT_FALSE(child<QPushButton>(d, "cmdAccountChange")->isVisibleTo(&d));
        click(d, "cmdNewAccount");  // No: nothing moves, the window stays
        EXPECT_TRUE(d.result() == 0);
        click(d, "cmdNewAccount");
        return d.result();
    });
    // Two confirmations are queued, answered No and then Yes, one for each click on the
    // new-account button.
    ui.expectMessage(QStringLiteral("Are you sure you want to move this item to a new account"), MsgAnswer::No);
    ui.expectMessage(QStringLiteral("Are you sure you want to move this item to a new account"), MsgAnswer::Yes);
    ClientAccounts move;
    move.initialise(main, QStringLiteral("B"), booking, fromAccount(), true);
    // The confirmation offers Yes and No, with No as the default.
    EXPECT_EQ(ui.messages().at(0).buttons, MsgButtons::YesNoDefaultNo);
    const qint32 target = move.newAccountID();
    ASSERT_GT(target, from);
    // Emptied by the move, from closes, and its payment follows the booking to the new account.
    EXPECT_EQ(accountStatus(from), QStringLiteral("C"));
    EXPECT_EQ(db().scalar(QStringLiteral("select bbaccountid from payment where bbpaymentid = ?"), {payment}).toInt(),
              target);
}

TEST_F(ItemMoveTest, ExitOrNoChoiceMovesNothing)
{
    addAccount(jane);
    // The search returning -1 means no client was chosen, so the invoice-to change does nothing.
    clientSearchHook() = [](AppContext&) { return -1; };
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClientAccounts"), [&](QDialog& d) {
        click(d, "cmdInvoiceToChange");
        click(d, "cmdAccountChange");
        click(d, "cmdExit");
        return d.result();
    });
    ui.expectModal(QStringLiteral("dlgClientAccounts2"), [](QDialog& d) {
        click(d, "cmdCancel");
        return d.result();
    });
    ClientAccounts move;
    move.initialise(main, QStringLiteral("B"), booking, fromAccount(), true);
    EXPECT_FALSE(move.newAccountChosen());
    EXPECT_EQ(move.newAccountID(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("select bbaccountid from booking")).toInt(), from);
    // Unknown keys give an error description rather than failing.
    EXPECT_EQ(ClientAccounts::bookingDescription(db(), 999), QStringLiteral("Error - for BK ID 999"));
    EXPECT_EQ(ClientAccounts::extraDescription(db(), 999), QStringLiteral("Error - for Extra ID - 999"));
}

// An extra or a booking whose date, quantity or price another program damaged
// does not keep the window from opening: the value is left out of its
// description, and the rest is shown.
TEST_F(ItemMoveTest, ADamagedValueIsLeftOutOfTheDescriptions)
{
    const qint32 second = addAccount(jane);
    const qint32 other = addBooking(jane, second, QDate(2024, 2, 1));
    // A blob in the booking's start date, text in the extra's date, and a price of 1e999, which
    // overflows a double.
    db().execute(QStringLiteral("update booking set fromdate = X'00' where bbbookingid = ?"), {other});
    db().execute(QStringLiteral("update extra set extradate = 'abc', price = 1e999 where bbextraid = ?"), {extra});
    const qint32 third = addAccount(jane);
    const qint32 tea = addExtra(room, third, dinner, 1, 25);
    // A second extra, on a third account, gets an empty quantity.
    db().execute(QStringLiteral("update extra set qty = '' where bbextraid = ?"), {tea});
    ScriptedUi ui;
    QString item;
    ui.expectModal(QStringLiteral("dlgClientAccounts"), [&](QDialog& d) {
        item = child<QLabel>(d, "lblItem")->text();
        click(d, "cmdAccountChange");
        click(d, "cmdExit");
        return d.result();
    });
    QStringList offered;
    ui.expectModal(QStringLiteral("dlgClientAccounts2"), [&](QDialog& d) {
        auto* list = child<QComboBox>(d, "cboAccounts");
        for (int i = 0; i < list->count(); ++i)
            offered << list->itemText(i);
        click(d, "cmdCancel");
        return d.result();
    });
    ClientAccounts move;
    move.initialise(main, QStringLiteral("X"), extra, fromAccount(), false);
    // Every queued step was used. No extra message about the damage was queued.
    EXPECT_TRUE(ui.done());
    // The date and the price drop out of the label, leaving the double space and the bare @.
    EXPECT_EQ(item, QStringLiteral("Extra -  (2 x Dinner @)"));
    ASSERT_EQ(offered.size(), 2);
    // The damaged arrival date leaves a gap after "arriving".
    EXPECT_TRUE(offered[0].startsWith(QStringLiteral("A/C ID %1 - BkID %2 arriving  - ").arg(second).arg(other)))
        << offered[0].toStdString();
    EXPECT_TRUE(offered[1].endsWith(QStringLiteral(" ( x Dinner @25.00)"))) << offered[1].toStdString();
    EXPECT_FALSE(move.newAccountChosen());
    EXPECT_EQ(extraAccount(extra), from);
}

TEST_F(ItemMoveTest, AFailedMoveLeavesNoNewAccountBehind)
{
    // The booking update fails partway through the move to a new account.
    db().setStatementHook([](const QString& sql) {
        if (sql.startsWith(QStringLiteral("update booking"), Qt::CaseInsensitive))
            throw std::runtime_error("disk full");
    });
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClientAccounts"), [&](QDialog& d) {
        // The failure is reported as a message while the window is still open.
        ui.expectMessage(QStringLiteral("disk full"));
        click(d, "cmdNewAccount");
        return int(QDialog::Rejected);
    });
    ui.expectMessage(QStringLiteral("Are you sure"), MsgAnswer::Yes);
    ClientAccounts move;
    move.initialise(main, QStringLiteral("B"), booking, fromAccount(), true);
    db().setStatementHook({});
    // Only Jane's from account exists, so the account the move began with was not kept.
    EXPECT_EQ(count(QStringLiteral("select count(*) from account")), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select bbaccountid from booking")).toInt(), from);
}

} // namespace
