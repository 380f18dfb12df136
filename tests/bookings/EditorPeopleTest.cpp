/*
 * Drives the booking editor's controls for the booker, the guests, email, deposit and extras
 * through a scripted UI. SetUp builds one booking. Each test arms its expectations and opens the
 * editor through open, so that its callback runs while dlgDetails is modal. The callback then
 * clicks widgets or calls editor methods and checks the messages, the changed flag and the labels.
 * ScriptedUi objects made inside a callback hold the expected messages for the steps after them;
 * the ScriptedUi in open expects only the modal dialog itself.
 */
#include "BookingFixture.h"

#include "app/SharedLookups.h"
#include "bookings/ViewBooking.h"
#include "support/DamagedValue.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace
{

// Tom Berg's one-room booking of Rose from 4 March 2024 for three nights,
// with Ann Lee as the second guest.
class EditorPeopleTest : public BookingTest
{
protected:
    // Two clients, then a three-night booking with one leg in room 1 for the booker; the raw
    // update names the second client as second guest on every guest row, which here is just that
    // leg.
    void SetUp() override
    {
        BookingTest::SetUp();
        tom = addClient(QStringLiteral("Tom"), QStringLiteral("Berg"));
        ann = addClient(QStringLiteral("Ann"), QStringLiteral("Lee"));
        booking = addBooking(tom, QDate(2024, 3, 4), 3);
        addLeg(booking, 1, tom);
        db().execute(QStringLiteral("update guest set bbclient2id = ?"), {ann});
    }
    // The hook is a reference that outlives the test, so it is cleared here or the next test would
    // still get this test's canned search answer.
    void TearDown() override { clientSearchHook() = nullptr; }

    // The modal expectation is armed before initialise, because initialise shows dlgDetails and
    // drive runs inside that modal loop; the dialog is then closed as Rejected, so nothing is
    // accepted by closing.
    void open(const std::function<void(QDialog&)>& drive)
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
            drive(d);
            return QDialog::Rejected;
        });
        editor = std::make_unique<ViewBooking>();
        editor->initialise(main, 1, booking);
    }

    qint32 tom = 0;
    qint32 ann = 0;
    qint32 booking = 0;
    std::unique_ptr<ViewBooking> editor;
};

TEST_F(EditorPeopleTest, ChoosingTheSamePersonOrCancellingChangesNothing)
{
    // Two rounds: the search returns the current guest, then -1; neither may mark the booking
    // changed or replace the guest.
    for (qint32 answer : {tom, -1}) {
        clientSearchHook() = [answer](AppContext&) { return answer; };
        open([&](QDialog& d) {
            ScriptedUi ui; // no client editor may open
            child<QToolButton>(d, "cmdGuest1Change")->click();
            EXPECT_FALSE(editor->changed());
            EXPECT_EQ(editor->guestClientID(), tom);
        });
    }
}

TEST_F(EditorPeopleTest, ANewBookerIsAnnouncedBeforeTheRateSheetNotice)
{
    // Creates rate sheet 3 coded CORP, which differs from the booking's DEFAULT sheet, so changing
    // the booker to a client on it raises the notice.
    rateSheet(3, QStringLiteral("CORP"), QStringLiteral("EUR"));
    open([&](QDialog& d) {
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("You have changed who 'made' this booking."));
        ui.expectMessage(QStringLiteral("The selected client uses the CORP rate sheet.\nThe current rate sheet for this "
                                        "booking is DEFAULT."));
        // The second argument is the rate sheet id; the two expectations are consumed in order, so
        // the booker change must be told before the sheet notice.
        editor->changeMadeBy(ann, 3);
        EXPECT_TRUE(ui.done());
        EXPECT_TRUE(editor->changed());
        EXPECT_EQ(child<QLabel>(d, "lblMadeBy")->text(), QStringLiteral("Ann Lee"));
        // A fresh script for the repeat call: the booker is already this client, so no change
        // message is expected, and sheet 9 was never created, so only the not-found notice comes.
        ScriptedUi gone;
        gone.expectMessage(QStringLiteral("9 Ratesheet not found!"));
        editor->changeMadeBy(ann, 9); // the booker again: only the notice
    });
}

TEST_F(EditorPeopleTest, RemovingTheSecondGuestAsksAndOnlyYesRemoves)
{
    open([&](QDialog& d) {
        ScriptedUi ui;
        // Answers are consumed in order: the first click gets No and must leave the guest and
        // changed flag alone, the second gets Yes; the second expectation gives only the start of
        // the same question.
        ui.expectMessage(QStringLiteral("Are you sure you want to remove Ann Lee from this booking?"), MsgAnswer::No);
        ui.expectMessage(QStringLiteral("Are you sure you want to remove Ann Lee"), MsgAnswer::Yes);
        child<QToolButton>(d, "cmdGuest2del")->click();
        EXPECT_EQ(editor->secondGuestClientID(), ann);
        EXPECT_FALSE(editor->changed());
        child<QToolButton>(d, "cmdGuest2del")->click();
        EXPECT_EQ(editor->secondGuestClientID(), 0);
        EXPECT_TRUE(editor->changed());
        // With no second guest left, the delete button is disabled, so the question cannot come up
        // again.
        EXPECT_FALSE(child<QToolButton>(d, "cmdGuest2del")->isEnabled());
    });
}

TEST_F(EditorPeopleTest, EmailCopyDepositAndExtrasButtons)
{
    // Only the booker gets an address; the second guest has none, which brings the second message.
    db().execute(QStringLiteral("update client set email = 'tom@example.org' where bbclientid = ?"), {tom});
    // Seeding the clipboard lets the checks tell a copy from no copy; it is reseeded before the
    // second click for the same reason.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    open([&](QDialog& d) {
        ScriptedUi ui;
        ui.expectMessage(QStringLiteral("tom@example.org is now on the clipboard."));
        ui.expectMessage(QStringLiteral("No email address for this client."));
        child<QToolButton>(d, "cmdMadeByEmail")->click();
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("tom@example.org"));
        QApplication::clipboard()->setText(QStringLiteral("before"));
        child<QToolButton>(d, "cmdGuest2Email")->click();
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));

        // No prices: the rule's message, then 0.00.
        ui.expectMessage(QStringLiteral("Click 'View Daily Rates'"));
        // A non-zero figure is typed first so that 0.00 afterwards proves the calculation ran and
        // replaced it.
        child<QLineEdit>(d, "txtDeposit")->setText(QStringLiteral("12"));
        child<QPushButton>(d, "cmdCalcDeposit")->click();
        EXPECT_EQ(child<QLineEdit>(d, "txtDeposit")->text(), QStringLiteral("0.00"));

        child<QComboBox>(d, "cboStatus")->setCurrentIndex(3); // Reserved, not yet saved
        ui.expectMessage(QStringLiteral("Extras are not allowed on bookings that have status 'Reserved'."));
        // The refusal follows the status picked in the combo, not the stored one, since nothing
        // has been saved.
        child<QPushButton>(d, "cmdExtra")->click();
        EXPECT_TRUE(ui.done());
    });
}

// A deposit percentage another program stored past any whole percentage
// (1e20) is never worked out into a deposit: Calc Deposit tells the one
// damaged-value message naming the setup's value, never "Overflow", and the
// deposit in the box stays.
TEST_F(EditorPeopleTest, CalcDepositOverADepositPercentageThatCannotBeReadTellsTheDamagedValue)
{
    // One priced night gives the calculation a total, so the percentage is the only bad input.
    addNight(booking, 1, QDate(2024, 3, 4), 100);
    // Set on the application's setup object rather than through SQL; the expected message still
    // names the bbsetup column.
    main.bbSetup().DepositPct = 1e20;
    open([&](QDialog& d) {
        ScriptedUi ui;
        const QString place = QStringLiteral("The value that cannot be read is column DepositPct of table bbsetup.");
        ui.expectMessage(place);
        child<QLineEdit>(d, "txtDeposit")->setText(QStringLiteral("12"));
        child<QPushButton>(d, "cmdCalcDeposit")->click();
        EXPECT_TRUE(ui.done());
        // Exactly one message, so no overflow dialog follows the damaged-value one.
        ASSERT_EQ(ui.messages().size(), 1u);
        expectDamagedValueMessage(ui.messages().front().text, place);
        EXPECT_EQ(child<QLineEdit>(d, "txtDeposit")->text(), QStringLiteral("12"));
    });
}

} // namespace
