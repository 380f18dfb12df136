/*
 * Drives the booking editor dialog through a scripted UI and checks what it shows, what it asks
 * and what it writes to the database. Each test seeds clients, bookings, legs, nights, extras and
 * payments through the fixture, then opens the editor through `open` or its own `ScriptedUi`. The
 * dialog runs as a scripted modal and its handler always returns Rejected, so nothing is saved by
 * the dialog itself. Checks against the database come after `initialise` returns. The checks cover
 * account creation, status rules, totals in the language's number notation, and the questions
 * asked after the account editor.
 */
#include "BookingFixture.h"

#include "bookings/ViewBooking.h"
#include "clients/ClientHooks.h"
#include "platform/Clock.h"
#include "records/Booking.h"
#include "support/Notation.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QToolButton>
#include <limits>

namespace
{

// Tom Berg's booking of Rose and Lily from Monday 4 March 2024 for three nights.
class EditorTest : public BookingTest
{
protected:
    void SetUp() override
    {
        BookingTest::SetUp();
        // Every test books for this one client, so accounts and labels can be compared against its
        // id and name.
        tom = addClient(QStringLiteral("Tom"), QStringLiteral("Berg"));
    }
    void TearDown() override
    {
        // The hook lambdas capture locals of a test body; clearing them keeps a later test from
        // calling into a finished one.
        clientHooks().accountForm = nullptr;
        // Restores the notation that `Notation::use` switched for a case, so the next test sees
        // the default.
        Notation::putBack();
    }

    // Opens the editor on room of booking and runs drive on it; the editor
    // closes when drive returns.
    void open(qint32 room, qint32 booking, const std::function<void(QDialog&)>& drive)
    {
        // `drive` runs while the dialog named dlgDetails is shown modally. Returning Rejected
        // closes it without saving.
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
            drive(d);
            return QDialog::Rejected;
        });
        // Each call replaces the previous editor. Tests can still read `changed()` or the accounts
        // after the dialog has closed.
        editor = std::make_unique<ViewBooking>();
        editor->initialise(main, room, booking);
    }
    void selectStatus(QDialog& d, const QString& code)
    {
        auto* list = child<QComboBox>(d, "cboStatus");
        // The list mirrors the combo's item order, so "R" picks index 3. A code missing from it
        // gives -1, which leaves the combo with no current item.
        list->setCurrentIndex(QStringList({"C", "O", "P", "R", "S", "U", "W"}).indexOf(code));
    }

    qint32 tom = 0;
    // Later bookings in the same test are shifted by whole weeks from this first night.
    const QDate arrival{2024, 3, 4};
    // Kept after `open` returns so the tests can inspect its state.
    std::unique_ptr<ViewBooking> editor;
};

TEST_F(EditorTest, LoadingShowsTheLegAndGivesTheBookingTheBookersAccountOnce)
{
    // Two legs make this a multi-room booking. The first leg carries the "I" argument that the
    // ticked In box reflects.
    const qint32 booking = addBooking(tom, arrival, 3);
    addLeg(booking, 1, tom, 0, QStringLiteral("I"));
    addLeg(booking, 2, tom);
    addNight(booking, 1, arrival, 100);
    addNight(booking, 2, arrival, 60.5);
    addNight(booking, 3, arrival, 999); // another room's night is not the booking's
    open(1, booking, [&](QDialog& d) {
        EXPECT_EQ(child<QLabel>(d, "lblBBBookingID")->text(), QString::number(booking));
        EXPECT_EQ(child<QLabel>(d, "lblBookingDate")->text(), QStringLiteral("10/01/2024 09:30"));
        EXPECT_EQ(child<QLabel>(d, "lblType")->text(), QStringLiteral("PC Booking"));
        EXPECT_EQ(child<QLabel>(d, "lblNoNights")->text(), QStringLiteral("Staying: 3 nights"));
        EXPECT_EQ(child<QLabel>(d, "lblRoom")->text(), QStringLiteral("Rose"));
        // Two legs give the multi-room text and show the Split button.
        EXPECT_EQ(child<QLabel>(d, "lblSingleMulti")->text(), QStringLiteral("* Multi Room Booking"));
        EXPECT_TRUE(child<QPushButton>(d, "cmdSplit")->isVisible());
        EXPECT_EQ(child<QLineEdit>(d, "txtnoadults")->text(), QStringLiteral("2"));
        EXPECT_TRUE(child<QCheckBox>(d, "ckCheckedIn")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(d, "ckCheckedOut")->isChecked());
        EXPECT_EQ(child<QComboBox>(d, "cboStatus")->currentText(), QStringLiteral("Waiting for deposit"));
        EXPECT_FALSE(child<QDateTimeEdit>(d, "dpReserved")->isVisible());
        EXPECT_TRUE(child<QToolButton>(d, "cmdSources")->isVisible());
        EXPECT_EQ(child<QLabel>(d, "lblMadeBy")->text(), QStringLiteral("Tom Berg"));
        EXPECT_EQ(child<QLabel>(d, "lblInvoiceTo")->text(), QStringLiteral("Tom Berg"));
        // 100 + 60.5 = 160.50; the 999 night of room 3 is left out.
        EXPECT_EQ(child<QLabel>(d, "lblTotal")->text(), QStringLiteral("160.50"));
        EXPECT_EQ(child<QLabel>(d, "lblPayments")->text(), QStringLiteral("0.00"));
        // With no second guest, the label is empty and its delete button is disabled.
        EXPECT_EQ(child<QLabel>(d, "lblGuest2")->text(), QString());
        EXPECT_FALSE(child<QToolButton>(d, "cmdGuest2del")->isEnabled());
        // Both legs share the booking's account, so there is no separate guest account to open and
        // the different-account note stays hidden.
        EXPECT_FALSE(child<QPushButton>(d, "cmdGuestAccount")->isEnabled());
        EXPECT_FALSE(child<QLabel>(d, "lblDifferentAccount")->isVisible());
        // Ticking Out clears In; neither marks the booking changed.
        child<QCheckBox>(d, "ckCheckedOut")->click();
        EXPECT_FALSE(child<QCheckBox>(d, "ckCheckedIn")->isChecked());
        EXPECT_FALSE(editor->changed());
        // Changing the dates shows the new length at once.
        child<QDateTimeEdit>(d, "dpTo")->setDate(arrival.addDays(1));
        // Moving the end date to one day after arrival gives the singular "night" and flags the
        // dates as changed.
        EXPECT_EQ(child<QLabel>(d, "lblNoNights")->text(), QStringLiteral("Staying: 1 night"));
        EXPECT_TRUE(editor->datesChanged());
    });
    // `count` returns the query's first value; here it is the account id the booking was given on
    // load.
    const qint32 account = count(QStringLiteral("select bbaccountid from booking"));
    ASSERT_GT(account, 0);
    EXPECT_EQ(count(QStringLiteral("select invoiceto from account where bbaccountid = ?"), {account}), tom);
    // Giving the booking its account writes exactly one log row for the booking table.
    EXPECT_EQ(count(QStringLiteral("select count(*) from dblog where tablename = 'booking'")), 1);
    EXPECT_EQ(&editor->bookingAccount(), &editor->legAccount());

    db().execute(QStringLiteral("delete from dblog"));
    // Opening the other leg of the same booking reuses the account: no new account row and no log
    // entry.
    open(2, booking, [](QDialog&) {});
    EXPECT_EQ(count(QStringLiteral("select count(*) from account")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from dblog")), 0);
}

TEST_F(EditorTest, ALegThatIsNotThereIsReportedAndNothingShows)
{
    const qint32 booking = addBooking(tom, arrival, 3);
    addLeg(booking, 1, tom);
    const qint32 other = addBooking(tom, arrival, 3);
    // Room 2 holds a leg of another booking, so there is no leg for `booking` there.
    addLeg(other, 2, tom);
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("was changed or removed on another PC"));
    ViewBooking().initialise(main, 2, booking);
    EXPECT_EQ(ui.messages().at(0).title, QStringLiteral("Changed on another PC"));
    EXPECT_EQ(ui.messages().at(0).icon, MsgIcon::Critical);
    // The missing leg stops loading before any account is created.
    EXPECT_EQ(count(QStringLiteral("select count(*) from account")), 0);
}

TEST_F(EditorTest, TypesSourcesAndSingleRooms)
{
    // Each case pairs a type code and source with the type text and Sources-button visibility
    // expected for them.
    struct Case {
        const char* type;
        const char* source;
        const char* typeText;
        bool sourcesButton;
    } const cases[] = {
        {"N", "WebView", "quorvel booking", true},   {"N", "", "quorvel booking", false},
        {"N", "Agency", "quorvel booking", false},   {"P", "", "PC Booking", true},
        {"C", "Agency", "Cell Phone Booking", true}, {"X", "", "Unknown booking type", true},
    };
    for (const Case& c : cases) {
        const qint32 booking =
            addBooking(tom, arrival, 1, QStringLiteral("C"), 0, QLatin1String(c.type), QLatin1String(c.source));
        addLeg(booking, 1, tom);
        open(1, booking, [&](QDialog& d) {
            EXPECT_EQ(child<QLabel>(d, "lblType")->text(), QLatin1String(c.typeText)) << c.type << c.source;
            EXPECT_EQ(child<QToolButton>(d, "cmdSources")->isVisible(), c.sourcesButton) << c.type << c.source;
            // One leg per booking, so every case is a single-room booking with the View Rooms
            // button hidden.
            EXPECT_EQ(child<QLabel>(d, "lblSingleMulti")->text(), QStringLiteral("* Single Room Booking"));
            EXPECT_FALSE(child<QPushButton>(d, "cmdViewRooms")->isVisible());
            EXPECT_EQ(child<QLabel>(d, "lblNoNights")->text(), QStringLiteral("Staying: 1 night"));
        });
    }
}

TEST_F(EditorTest, ABookerWithTwoOpenAccountsGetsAThird)
{
    // The booker already has two open accounts.
    addAccount(tom);
    addAccount(tom);
    const qint32 booking = addBooking(tom, arrival, 2);
    addLeg(booking, 1, tom);
    open(1, booking, [](QDialog&) {});
    // Neither of the booker's two open accounts is reused; a third is opened for the booking.
    EXPECT_EQ(count(QStringLiteral("select count(*) from account where invoiceto = ? and status = 'O'"), {tom}), 3);
    // The booking points to the newest account, the one with the highest id.
    EXPECT_EQ(count(QStringLiteral("select bbaccountid from booking")),
              count(QStringLiteral("select max(bbaccountid) from account")));
}

TEST_F(EditorTest, ALegOnItsOwnAccountAndExtrasWithoutOneGetTheirAccounts)
{
    const qint32 bookingAccount = addAccount(tom);
    const qint32 roomAccount = addAccount(tom);
    const qint32 booking = addBooking(tom, arrival, 2, QStringLiteral("C"), bookingAccount);
    // This leg has an account of its own, apart from the booking's.
    const qint32 rose = addLeg(booking, 1, tom, roomAccount);
    const qint32 lily = addLeg(booking, 2, tom);
    addExtra(rose, 0, 10);
    addExtra(lily, 0, 20);
    open(1, booking, [&](QDialog& d) {
        EXPECT_TRUE(child<QPushButton>(d, "cmdGuestAccount")->isEnabled());
        // A leg on its own account enables the guest-account button and shows the
        // different-account note.
        EXPECT_TRUE(child<QLabel>(d, "lblDifferentAccount")->isVisible());
    });
    // The extra on that leg takes the leg's own account.
    EXPECT_EQ(count(QStringLiteral("select bbaccountid from extra where bbguestid = ?"), {rose}), roomAccount);
    EXPECT_EQ(count(QStringLiteral("select bbaccountid from extra where bbguestid = ?"), {lily}), 0);
}

TEST_F(EditorTest, ReservingNeedsTheRightAndABookingWithoutExtras)
{
    // Logs in a desk user without the right to set Reserved.
    logInDeskUser(false);
    const qint32 provisional = addBooking(tom, arrival, 2, QStringLiteral("P"));
    addLeg(provisional, 1, tom);
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
            selectStatus(d, QStringLiteral("R"));
            // The refused choice falls back to the loaded status and does not mark the booking
            // changed.
            EXPECT_EQ(editor->selectedStatus(), QStringLiteral("P"));
            EXPECT_FALSE(editor->changed());
            return QDialog::Rejected;
        });
        ui.expectMessage(
            QStringLiteral("Your user rights do not allow you to change the booking status to 'Reserved'."));
        editor = std::make_unique<ViewBooking>();
        editor->initialise(main, 1, provisional);
        EXPECT_EQ(ui.messages().at(0).title, QStringLiteral("User not authorised"));
    }
    // Loaded as reserved: back and forth without a word.
    const qint32 reserved = addBooking(tom, arrival.addDays(7), 2, QStringLiteral("R"));
    addLeg(reserved, 1, tom);
    // Loaded as Reserved, the status can leave and come back with no rights check.
    open(1, reserved, [&](QDialog& d) {
        selectStatus(d, QStringLiteral("P"));
        selectStatus(d, QStringLiteral("R"));
        EXPECT_EQ(editor->selectedStatus(), QStringLiteral("R"));
    });

    // Now the user may reserve, but the booking has an extra on its second leg.
    logInDeskUser(true);
    const qint32 withExtras = addBooking(tom, arrival.addDays(14), 2, QStringLiteral("W"));
    addLeg(withExtras, 1, tom);
    addExtra(addLeg(withExtras, 2, tom), 0, 5);
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
        selectStatus(d, QStringLiteral("R"));
        // Reserving is refused because of the extra, and the status stays W.
        EXPECT_EQ(editor->selectedStatus(), QStringLiteral("W"));
        return QDialog::Rejected;
    });
    ui.expectMessage(QStringLiteral("This booking has extras on it."));
    editor = std::make_unique<ViewBooking>();
    editor->initialise(main, 1, withExtras);
    EXPECT_EQ(ui.messages().at(0).title, QStringLiteral("Booking has extras"));
}

TEST_F(EditorTest, ReserveUntilPickerAndUnavailableTotal)
{
    const QDateTime until(QDate(2024, 1, 16), QTime(9, 0));
    const qint32 booking = addBooking(tom, arrival, 2, QStringLiteral("C"));
    addLeg(booking, 1, tom);
    addNight(booking, 1, arrival, 100);
    open(1, booking, [&](QDialog& d) {
        auto* picker = child<QDateTimeEdit>(d, "dpReserved");
        // While hidden, the picker holds midnight of today.
        EXPECT_EQ(picker->dateTime(), QDateTime(Clock::today(), QTime(0, 0)));
        EXPECT_EQ(picker->displayFormat(), QStringLiteral("dd/MM/yyyy HH:mm"));
        selectStatus(d, QStringLiteral("P"));
        EXPECT_TRUE(picker->isVisible());
        // Choosing P shows the picker and proposes two days from today at 16:00.
        EXPECT_EQ(picker->dateTime(), QDateTime(Clock::today().addDays(2), QTime(16, 0)));
        picker->setDateTime(until);
        selectStatus(d, QStringLiteral("R"));
        // A time the user typed survives switching between P and R.
        EXPECT_EQ(picker->dateTime(), until);
        selectStatus(d, QStringLiteral("U"));
        EXPECT_FALSE(picker->isVisible());
        // Status U hides the picker and shows the total as 0 instead of the 100 night.
        EXPECT_EQ(child<QLabel>(d, "lblTotal")->text(), QStringLiteral("0"));
    });
    // Only one booking exists, so this unfiltered update sets its stored reserved-until time.
    db().execute(QStringLiteral("update booking set status = 'P', reserveduntil = ?"), {until});
    open(1, booking, [&](QDialog& d) { EXPECT_EQ(child<QDateTimeEdit>(d, "dpReserved")->dateTime(), until); });
}

// One typed amount stays below 10^15; what the nights and payments add up to does not.
TEST_F(EditorTest, OpensOverNightsAndPaymentsAddingUpPastOneTypedAmount)
{
    const qint32 booking = addBooking(tom, arrival, 2);
    addLeg(booking, 1, tom);
    // Two nights of 6e14 each add up to 1.2e15.
    addNight(booking, 1, arrival, 6e14);
    addNight(booking, 1, arrival.addDays(1), 6e14);
    open(1, booking, [&](QDialog& d) {
        EXPECT_EQ(child<QLabel>(d, "lblTotal")->text(), QStringLiteral("1200000000000000.00"));
    });
    // The account was created when the editor first opened, so payments can only be added after
    // that.
    const qint32 account = count(QStringLiteral("select bbaccountid from booking where bbbookingid = ?"), {booking});
    ASSERT_NE(account, 0);
    // The two payments add up to 9e14 + 9e14 = 1.8e15 on the payments label.
    addPayment(account, 9e14);
    addPayment(account, 9e14);
    open(1, booking, [&](QDialog& d) {
        EXPECT_EQ(child<QLabel>(d, "lblTotal")->text(), QStringLiteral("1200000000000000.00"));
        EXPECT_EQ(child<QLabel>(d, "lblPayments")->text(), QStringLiteral("1800000000000000.00"));
    });
}

// Every amount of the editor is in the program language's notation, whatever
// the system's: the totals beside the deposit and commission boxes, and the
// deposit Calc Deposit works out from the total shown.
TEST_F(EditorTest, EveryAmountIsInTheLanguagesNotation)
{
    const struct {
        int language;
        const char* system;
        const char *total, *payments, *deposit, *commission, *worked;
    } cases[] = {
        {3082, "en_US", "8740,00", "1500,50", "4225,00", "12,50", "2185,00"},
        {1033, "de_DE", "8740.00", "1500.50", "4225.00", "12.50", "2185.00"},
    };
    for (const auto& c : cases) {
        // Switches the notation for this case; `TearDown` puts it back after the test.
        SCOPED_TRACE(Notation::use(c.language, c.system, c.total));
        // Each case gets its own account, so payments from an earlier case are not counted.
        const qint32 account = addAccount(tom);
        const qint32 booking = addBooking(tom, arrival, 2, QStringLiteral("W"), account);
        // The deposit and commission are written straight to the row, so the boxes show stored
        // values formatted in the case's notation.
        db().execute(QStringLiteral("update booking set deposit = 4225, agentcomm = 12.5 where bbbookingid = ?"),
                     {booking});
        addLeg(booking, 1, tom, account);
        // Two nights of 4370 make the 8740 total.
        addNight(booking, 1, arrival, 4370);
        addNight(booking, 1, arrival.addDays(1), 4370);
        addPayment(account, 1500.5);
        open(1, booking, [&](QDialog& d) {
            EXPECT_EQ(child<QLabel>(d, "lblTotal")->text(), QString::fromLatin1(c.total));
            EXPECT_EQ(child<QLabel>(d, "lblPayments")->text(), QString::fromLatin1(c.payments));
            EXPECT_EQ(child<QLineEdit>(d, "txtDeposit")->text(), QString::fromLatin1(c.deposit));
            EXPECT_EQ(child<QLineEdit>(d, "txtAgentComm")->text(), QString::fromLatin1(c.commission));
            // Calc Deposit takes a quarter of the 8740 total, 2185, and writes it in the same
            // notation.
            child<QPushButton>(d, "cmdCalcDeposit")->click();
            EXPECT_EQ(child<QLineEdit>(d, "txtDeposit")->text(), QString::fromLatin1(c.worked));
        });
    }
}

// Nights of 100.0275 (an amount the service may send) show a total of 200.06:
// Calc Deposit takes a quarter of that, 50.015, which shows as 50.02; a
// quarter of the 200.055 behind it would give 50.01, a deposit of no total shown.
TEST_F(EditorTest, CalcDepositWorksFromTheTotalAsShown)
{
    const qint32 account = addAccount(tom);
    const qint32 booking = addBooking(tom, arrival, 2, QStringLiteral("W"), account);
    addLeg(booking, 1, tom, account);
    // Two nights of 100.0275 add up to 200.055, which is shown as 200.06.
    addNight(booking, 1, arrival, 100.0275);
    addNight(booking, 1, arrival.addDays(1), 100.0275);
    open(1, booking, [&](QDialog& d) {
        EXPECT_EQ(child<QLabel>(d, "lblTotal")->text(), QStringLiteral("200.06"));
        child<QPushButton>(d, "cmdCalcDeposit")->click();
        EXPECT_EQ(child<QLineEdit>(d, "txtDeposit")->text(), QStringLiteral("50.02"));
    });
}

// A night's rate or a payment amount another program damaged (a text that is
// no number, bytes, a number SQLite keeps as infinity) leaves its total empty
// and is named once; a total that truly cannot be worked out is said so and
// left empty. The editor opens with everything else, and its account button
// works: a balance that cannot be read settles nothing.
TEST_F(EditorTest, ATotalThatCannotBeReadOrWorkedOutIsEmptyAndTheRestShows)
{
    struct Case {
        const char* name;
        bool night;  // else the payment
        QVariant stored;
        const char* told;
        QString total, payments;
    } const cases[] = {
        {"a rate that is no number", true, QStringLiteral("abc"), "The nightly rates of booking", QString(),
         QStringLiteral("50.00")},
        {"a rate kept as infinity", true, QStringLiteral("1e999"), "The nightly rates of booking", QString(),
         QStringLiteral("50.00")},
        {"an empty payment", false, QStringLiteral(""), "Payment ID", QStringLiteral("200.00"), QString()},
        {"a payment of bytes", false, QByteArray(1, '\0'), "Payment ID", QStringLiteral("200.00"), QString()},
        {"a payment kept as infinity", false, std::numeric_limits<double>::infinity(), "Payment ID",
         QStringLiteral("200.00"), QString()},
        {"nights past every double", true, 1.7e308, "too large, or has too many digits", QString(),
         QStringLiteral("50.00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint32 account = addAccount(tom);
        const qint32 booking = addBooking(tom, arrival, 2, QStringLiteral("W"), account);
        addLeg(booking, 1, tom, account);
        addNight(booking, 1, arrival, 100);
        addNight(booking, 1, arrival.addDays(1), 100);
        addPayment(account, 50);
        // Overwrites the stored value of both nights, or of the one payment, with the damaged
        // value.
        if (c.night)
            db().execute(QStringLiteral("update dailyrate set roomrate = ? where bbbookingid = ?"),
                         {c.stored, booking});
        else
            db().execute(QStringLiteral("update payment set amount = ? where bbaccountid = ?"), {c.stored, account});
        int accountsOpened = 0;
        // Counts how often the account editor is opened.
        clientHooks().accountForm = [&](AppContext&, qint32, qint32) { ++accountsOpened; };
        ScriptedUi ui;
        // The bad value must be reported exactly once, with this text in the message.
        ui.expectMessage(QLatin1String(c.told));
        ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
            EXPECT_EQ(child<QLabel>(d, "lblTotal")->text(), c.total);
            EXPECT_EQ(child<QLabel>(d, "lblPayments")->text(), c.payments);
            EXPECT_EQ(child<QLabel>(d, "lblRoom")->text(), QStringLiteral("Rose"));
            EXPECT_EQ(child<QLabel>(d, "lblMadeBy")->text(), QStringLiteral("Tom Berg"));
            // Back from the account: nothing named again, no question on the balance.
            child<QPushButton>(d, "cmdAccount")->click();
            return int(QDialog::Rejected);
        });
        // After the account editor, only the payment question is asked; answering No keeps the
        // status.
        ui.expectMessage(QStringLiteral("contains a payment"), MsgAnswer::No);
        editor = std::make_unique<ViewBooking>();
        editor->initialise(main, 1, booking);
        EXPECT_EQ(accountsOpened, 1);
        // Every scripted message and modal was used.
        EXPECT_TRUE(ui.done());
        ASSERT_FALSE(ui.messages().empty());
        // The first message must not show the SQL query text.
        EXPECT_FALSE(ui.messages().front().text.contains(QStringLiteral("select"), Qt::CaseInsensitive));
    }
}

TEST_F(EditorTest, AccountQuestionsAfterTheAccountEditor)
{
    struct Case {
        const char* name;
        const char* status;
        double nights, payment;
        std::vector<std::pair<const char*, MsgAnswer>> questions;
        const char* after;
    } const cases[] = {
        {"settled, No to paid, Yes to confirmed",
         "W",
         100,
         100,
         {{"settled in full", MsgAnswer::No}, {"contains a payment", MsgAnswer::Yes}},
         "C"},
        {"settled, Yes to paid", "P", 100, 100, {{"settled in full", MsgAnswer::Yes}}, "S"},
        {"half a cent owed is not settled", "R", 100.005, 100, {{"contains a payment", MsgAnswer::No}}, "R"},
        {"confirmed with a payment: nothing asked", "C", 150, 100, {}, "C"},
        {"nothing paid, nothing owed", "W", 0, 0, {{"settled in full", MsgAnswer::No}}, "W"},
    };
    for (const Case& c : cases) {
        const qint32 account = addAccount(tom);
        const qint32 booking = addBooking(tom, arrival, 1, QLatin1String(c.status), account);
        const qint32 leg = addLeg(booking, 1, tom);
        addNight(booking, 1, arrival, c.nights);
        // A zero payment adds no row, so the "nothing paid" case has no payment at all.
        if (c.payment != 0)
            addPayment(account, c.payment);
        QList<qint32> opened;
        clientHooks().accountForm = [&](AppContext&, qint32 accountID, qint32 caller) {
            // The hook gets the account id and the id of the leg the editor was opened on.
            opened << accountID << caller;
        };
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
            child<QPushButton>(d, "cmdAccount")->click();
            EXPECT_EQ(editor->selectedStatus(), QLatin1String(c.after)) << c.name;
            // The booking counts as changed exactly when the answers moved its status.
            EXPECT_EQ(editor->changed(), QLatin1String(c.after) != QLatin1String(c.status)) << c.name;
            return QDialog::Rejected;
        });
        for (const auto& [text, answer] : c.questions)
            ui.expectMessage(QLatin1String(text), answer);
        editor = std::make_unique<ViewBooking>();
        editor->initialise(main, 1, booking);
        EXPECT_EQ(opened, QList<qint32>({account, leg})) << c.name;
        EXPECT_TRUE(ui.done()) << c.name;
        // Clears the bookings, legs and nights so the next case starts with one leg again;
        // accounts stay, but each case adds its own.
        db().execute(QStringLiteral("delete from booking"));
        db().execute(QStringLiteral("delete from guest"));
        db().execute(QStringLiteral("delete from dailyrate"));
    }
}

TEST_F(EditorTest, UnsavedEditsKeepTheAccountsShut)
{
    const qint32 booking = addBooking(tom, arrival, 1);
    addLeg(booking, 1, tom);
    int opened = 0;
    clientHooks().accountForm = [&](AppContext&, qint32, qint32) { ++opened; };
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
        // Editing the adult count is an unsaved change.
        child<QLineEdit>(d, "txtnoadults")->setText(QStringLiteral("3"));
        // Refused while the edit is unsaved: a message is shown and the hook is not called.
        child<QPushButton>(d, "cmdAccount")->click();
        // Leaving with unsaved edits asks whether to save; the script answers No.
        child<QPushButton>(d, "cmdExit")->click();
        return QDialog::Rejected;
    });
    ui.expectMessage(QStringLiteral("You changed important booking data. Click 'Save Changes' first."));
    ui.expectMessage(QStringLiteral("Do you want to save your changes?"), MsgAnswer::No);
    editor = std::make_unique<ViewBooking>();
    editor->initialise(main, 1, booking);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(ui.messages().at(0).title, QStringLiteral("Data was changed"));
}

} // namespace
