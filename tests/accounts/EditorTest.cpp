/*
 * Checks the account editor window on seeded data: the item grid ordered by arrival and then
 * extras, the totals and balance labels, the controls a closed account locks, saving the
 * reference, building invoice lines, and handing a double-clicked line to the item mover.
 * AccountEditor seeds one account for Smith holding two bookings added out of arrival order and
 * one dinner extra on the later booking's guest. ItemMoves replaces the mover with recording
 * lambdas and removes them in TearDown, after which the editor's own moving dialog is used again.
 */
#include "EditorFixture.h"

#include "accounts/AccountItemMove.h"
#include "accounts/AccountLines.h"
#include "app/MlStringModule.h"

#include <QToolButton>

namespace
{

class AccountEditor : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // Room 1 is named so that the extra's line ends with "Sea View".
        db().execute(
            QStringLiteral("insert into room (bbroomid, bbrtid, roomname, orderby) values(1, 1, 'Sea View', 1)"));
        smith = addClient(QStringLiteral("Smith"));
        jones = addClient(QStringLiteral("Jones"));
        acct = addAccount(smith);
        // Added out of arrival order: the list goes by arrival.
        late = addBooking(acct, jones, 10, 12);
        early = addBooking(acct, smith, 2, 4);
        lateRoom = addGuest(late);
        addGuest(early);
        addNight(late, 1, 10, 80);
        addNight(late, 1, 11, 80);
        addNight(early, 1, 2, 100);
        // The stock carries VAT code 2, which the invoice line takes over while the bookings keep
        // the account's code 1.
        dinner = addStock(QStringLiteral("Dinner"), 2);
        // 1.5 at 10 gives the 15.00 the extras total shows.
        dinnerExtra = addExtra(lateRoom, acct, dinner, 11, 1.5, 10);
    }

    // Uses the same short date text as the editor's date column, so the expected rows match on any
    // date format.
    static QString shortDate(int d) { return shortDateText(QDate(2024, 3, d)); }

    // Keys of the seeded rows, filled by SetUp.
    qint32 smith = 0, jones = 0, acct = 0, late = 0, early = 0, lateRoom = 0, dinner = 0, dinnerExtra = 0;
};

TEST_F(AccountEditor, ListsBookingsByArrivalThenExtrasWithTheTotalsAndBalance)
{
    addPayment(acct, 5, 300);
    // A booking whose booker row is gone still counts, under the unknown name.
    const qint32 orphan = addBooking(acct, 999, 20, 21);
    addGuest(orphan);
    addNight(orphan, 1, 20, 50);
    withEditor(acct, [&](AccountForm&, QDialog& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Invoice Account ID %1").arg(acct));
        auto* items = namedChild<QTableWidget>(w, "gdItems");
        EXPECT_EQ(
            rows(items),
            (QStringList{
                QStringLiteral("%1|%2|* Smith|100.00|%1|").arg(early).arg(shortDate(2)),
                QStringLiteral("%1|%2|* Jones|160.00|%1|").arg(late).arg(shortDate(10)),
                QStringLiteral("%1|%2|* ???|50.00|%1|").arg(orphan).arg(shortDate(20)),
                QStringLiteral("%1|%2|1.5 x Dinner|15.00|%3|Sea View").arg(dinnerExtra).arg(shortDate(11)).arg(late)}));
        // The key column counts as hidden whether it is hidden or merely given zero width.
        EXPECT_TRUE(items->isColumnHidden(0) || items->columnWidth(0) == 0);
        EXPECT_EQ(namedChild<QLabel>(w, "lblAccommodation")->text(), QStringLiteral("310.00"));
        EXPECT_EQ(namedChild<QLabel>(w, "lblExtras")->text(), QStringLiteral("15.00"));
        EXPECT_EQ(namedChild<QLabel>(w, "lblPayments")->text(), QStringLiteral("300.00"));
        // 310 accommodation plus 15 extras less the 300 payment gives 25.00.
        EXPECT_EQ(namedChild<QLabel>(w, "outBalance")->text(), QStringLiteral("25.00"));
        EXPECT_EQ(namedChild<QLabel>(w, "outInvoiceTo")->text(), QStringLiteral("Smith"));
        EXPECT_EQ(namedChild<QLabel>(w, "lblStatus")->text(), QString());
        EXPECT_EQ(namedChild<QPushButton>(w, "cmdOpenClose")->text(), QStringLiteral("Close A/C"));
        // With no invoice or pro forma number stored, neither open button is enabled.
        EXPECT_FALSE(namedChild<QToolButton>(w, "cmdInvoiceOpen")->isEnabled());
        EXPECT_FALSE(namedChild<QToolButton>(w, "cmdProformaOpen")->isEnabled());
    });
}

TEST_F(AccountEditor, OverpaidAccountShowsANegativeBalanceAndAClosedOneLocksItsBillingFields)
{
    const qint32 closed = addAccount(smith, QStringLiteral("C"));
    const qint32 b = addBooking(closed, smith, 1, 2);
    addGuest(b);
    addNight(b, 1, 1, 100);
    addPayment(closed, 1, 150);
    withEditor(closed, [&](AccountForm&, QDialog& w) {
        // One night at 100 less 150 paid gives -50.00.
        EXPECT_EQ(namedChild<QLabel>(w, "outBalance")->text(), QStringLiteral("-50.00"));
        EXPECT_EQ(namedChild<QLabel>(w, "lblStatus")->text(), QStringLiteral("- Account is Closed -"));
        EXPECT_EQ(namedChild<QPushButton>(w, "cmdOpenClose")->text(), QStringLiteral("Open A/C"));
        EXPECT_FALSE(namedChild<QLineEdit>(w, "txtReference")->isEnabled());
        EXPECT_FALSE(namedChild<QPushButton>(w, "cmdSaveReference")->isEnabled());
        EXPECT_FALSE(namedChild<QToolButton>(w, "cmdInvoiceToChange")->isEnabled());
        // Only the change button is locked; the invoice-to button stays usable on a closed
        // account.
        EXPECT_TRUE(namedChild<QToolButton>(w, "cmdInvoiceTo")->isEnabled());
    });
}

TEST_F(AccountEditor, SavesTheReferenceAndJournalsIt)
{
    withEditor(acct, [&](AccountForm&, QDialog& w) {
        namedChild<QLineEdit>(w, "txtReference")->setText(QStringLiteral("Wedding party"));
        // Registered before the click, because the click shows the message while the window is up.
        ui.expectMessage(QStringLiteral("Account reference was saved."));
        click(w, "cmdSaveReference");
    });
    EXPECT_EQ(fetched(acct).Reference, QStringLiteral("Wedding party"));
    // Saving writes exactly one journal row for the account.
    EXPECT_EQ(count(QStringLiteral("dblog where tablename = 'account' and bbtableid = ?"), {acct}), 1);
}

TEST_F(AccountEditor, InvoiceLinesComeFromTheAccountBookingsFirst)
{
    // A booking whose booker row is gone is invoiced too: the balance counts it.
    const qint32 orphan = addBooking(acct, 999, 11, 12);
    addGuest(orphan);
    addNight(orphan, 1, 11, 50);
    const Invoice inv = invoiceFromAccount(db(), acct, smith, 1001, Clock::now(), QStringLiteral("desk"), 1);
    // Three bookings first, then the one extra.
    ASSERT_EQ(inv.getItemCount(), 4);
    struct Expected {
        const char* type;
        qint32 id;
        int day;
        QString description;
        double qty;
        double price;
        qint16 vat;
    } expected[] = {
        {"B", early, 2, QStringLiteral("(Bk ID %1) Smith").arg(early), 1, 100, 1},
        {"B", late, 10, QStringLiteral("(Bk ID %1) Jones").arg(late), 1, 160, 1},
        {"B", orphan, 11, QStringLiteral("(Bk ID %1) ???").arg(orphan), 1, 50, 1},
        {"X", dinnerExtra, 11, QStringLiteral("Dinner"), 1.5, 10, 2},
    };
    // Invoice items are numbered from 1, hence expected[i - 1].
    for (qint16 i = 1; i <= 4; ++i) {
        const InvoiceItem& item = inv.getItem(i);
        const Expected& e = expected[i - 1];
        SCOPED_TRACE(e.description.toStdString());
        EXPECT_EQ(item.itemType, QLatin1String(e.type));
        EXPECT_EQ(item.ItemID, e.id);
        EXPECT_EQ(item.ItemDate, day(e.day));
        EXPECT_EQ(item.Description, e.description);
        EXPECT_DOUBLE_EQ(item.Qty, e.qty);
        EXPECT_DOUBLE_EQ(item.Price, e.price);
        EXPECT_EQ(item.VatCode, e.vat);
    }
}

// The moving dialog is told what to move and whether a new account may be
// offered; the editor follows the item when it went elsewhere.
class ItemMoves : public AccountEditor
{
protected:
    // Removes the recorder so later tests get the editor's own moving dialog.
    void TearDown() override
    {
        setAccountItemMover(nullptr);
        AccountEditor::TearDown();
    }
    // One call to the mover: the line's kind ("B" or "X"), its key, the account shown and whether
    // a new account was offered.
    struct Call {
        QString kind;
        qint32 id = 0;
        qint32 account = 0;
        bool allowNew = false;
    };
    void recordMoves(qint32 movedTo)
    {
        setAccountItemMover([this, movedTo](AppContext&, const QString& kind, qint32 id, const Account& a, bool allow) {
            calls.push_back({kind, id, a.BBAccountID, allow});
            // Reports a move only when movedTo is nonzero, so recordMoves(0) keeps the editor on
            // its account.
            return AccountItemMove{movedTo != 0, movedTo};
        });
    }
    std::vector<Call> calls;
};

TEST_F(ItemMoves, BookingAndExtraLinesAreHandedOverWithTheirKindAndTheNewAccountChoice)
{
    recordMoves(0);
    withEditor(acct, [&](AccountForm&, QDialog& w) {
        doubleClickItem(w, 0);  // first booking: stays with the account
        doubleClickItem(w, 1);  // second booking
        doubleClickItem(w, 2);  // the extra
        doubleClickItem(w, -1); // no line current: nothing
    });
    // The double click on row -1 reaches no mover, leaving one call for each of the three lines.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, QStringLiteral("B"));
    EXPECT_EQ(calls[0].id, early);
    EXPECT_FALSE(calls[0].allowNew);
    EXPECT_EQ(calls[1].id, late);
    EXPECT_TRUE(calls[1].allowNew);
    EXPECT_EQ(calls[2].kind, QStringLiteral("X"));
    EXPECT_EQ(calls[2].id, dinnerExtra);
    EXPECT_EQ(calls[2].account, acct);
    EXPECT_TRUE(calls[2].allowNew);
}

TEST_F(ItemMoves, TheOnlyItemIsNotOfferedANewAccountAndAClosedAccountRefuses)
{
    recordMoves(0);
    const qint32 single = addAccount(smith);
    addExtra(lateRoom, single, dinner, 12, 1, 5);
    // The account's single extra is its only item, so no new account is offered.
    withEditor(single, [&](AccountForm&, QDialog& w) { doubleClickItem(w, 0); });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].allowNew);

    const qint32 closed = addAccount(smith, QStringLiteral("C"));
    addExtra(lateRoom, closed, dinner, 12, 1, 5);
    withEditor(closed, [&](AccountForm&, QDialog& w) {
        // A closed account answers with this message and never calls the mover, so the count stays
        // at one.
        ui.expectMessage(QStringLiteral("Cannot move item. This account is closed."));
        doubleClickItem(w, 0);
    });
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(ItemMoves, WithoutAnotherMoverTheItemMovingDialogOpens)
{
    withEditor(acct, [&](AccountForm& form, QDialog& w) {
        // The real dialog opens and is rejected, and the editor keeps its account.
        ui.expectModal(QStringLiteral("dlgClientAccounts"), [](QDialog&) { return int(QDialog::Rejected); });
        doubleClickItem(w, 2);
        EXPECT_EQ(form.account().BBAccountID, acct);
    });
}

TEST_F(ItemMoves, AfterAMoveTheEditorShowsTheReceivingAccount)
{
    const qint32 other = addAccount(smith);
    recordMoves(other);
    // The move itself is the dialog's: here it is done by hand.
    setAccountItemMover([&](AppContext&, const QString&, qint32 id, const Account&, bool) {
        Extra e;
        e.fetch(db(), id);
        e.BBAccountID = other;
        e.update(db());
        return AccountItemMove{true, other};
    });
    withEditor(acct, [&](AccountForm& form, QDialog& w) {
        doubleClickItem(w, 2);
        // The editor reloads on the receiving account: its title, its one line and its extras
        // total.
        EXPECT_EQ(form.account().BBAccountID, other);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Invoice Account ID %1").arg(other));
        ASSERT_EQ(namedChild<QTableWidget>(w, "gdItems")->rowCount(), 1);
        EXPECT_EQ(namedChild<QTableWidget>(w, "gdItems")->item(0, 0)->text(), QString::number(dinnerExtra));
        EXPECT_EQ(namedChild<QLabel>(w, "lblExtras")->text(), QStringLiteral("15.00"));
    });
}

// An account loaded after another (the one an item moved to) shows its own
// numbers, none when it has none.
TEST_F(ItemMoves, NumberBoxesOfThePreviousAccountAreClearedOnLoad)
{
    // Gives acct numbers so its boxes start filled, while plain has none.
    Account numbered = fetched(acct);
    numbered.ProformaNo = 41;
    numbered.InvoiceNo = 17;
    numbered.update(db());
    const qint32 plain = addAccount(smith);
    recordMoves(plain);
    withEditor(acct, [&](AccountForm&, QDialog& w) {
        EXPECT_EQ(namedChild<QLineEdit>(w, "txtProformaNo")->text(), QStringLiteral("41"));
        EXPECT_EQ(namedChild<QLineEdit>(w, "txtInvoiceNo")->text(), QStringLiteral("17"));
        // The recorder reports a move to plain, so the editor loads an account without numbers and
        // must empty both boxes and disable both open buttons.
        doubleClickItem(w, 0);
        EXPECT_EQ(namedChild<QLineEdit>(w, "txtProformaNo")->text(), QString());
        EXPECT_EQ(namedChild<QLineEdit>(w, "txtInvoiceNo")->text(), QString());
        EXPECT_FALSE(namedChild<QToolButton>(w, "cmdInvoiceOpen")->isEnabled());
        EXPECT_FALSE(namedChild<QToolButton>(w, "cmdProformaOpen")->isEnabled());
    });
}

} // namespace
