/*
 * Tests the picker that lists booking sources, the commission a source chosen in the booking
 * editor brings with it, and the reminders for provisional bookings whose reservation has run out.
 * Each test seeds clients and bookings through the fixture. It then queues the windows and
 * messages it expects on a ScriptedUi before calling the code that opens them, and answers each
 * from a script in the order they come. A dialog opened from inside another dialog's script takes
 * the next queued expectation, as the source list does from the booking editor. The reminder tests
 * work from the fixture's fixed clock through ReminderTest::now, and a test that moves the clock
 * sets it back before it ends.
 */
#include "BookingFixture.h"

#include "app/LanguageNotifier.h"
#include "app/MlStringModule.h"
#include "bookings/Provisional.h"
#include "bookings/SourceList.h"
#include "bookings/ViewBooking.h"
#include "platform/Clock.h"
#include "records/Booking.h"

#include <QLabel>
#include <QTableWidget>
#include <QToolButton>

namespace
{

// Reads column 1 of every row now in the gdSources grid, so after a search it holds only the rows
// the filter left.
QStringList sourcesShown(QDialog& d)
{
    auto* grid = namedChild<QTableWidget>(d, "gdSources");
    QStringList shown;
    for (int row = 0; row < grid->rowCount(); ++row)
        shown << grid->item(row, 1)->text();
    return shown;
}

TEST_F(BookingTest, SourcePickerListsNarrowsAddsAndIgnoresTheHeading)
{
    const qint32 tom = addClient(QStringLiteral("Tom"), QStringLiteral("Berg"));
    // Six bookings with six source strings: "agency" and "Agency" differ only in case and one
    // source is empty, so the list is expected to show four entries.
    for (const char* source : {"Walk-in", "agency", "Agency", "", "Web", "100%_off"})
        addBooking(tom, {2024, 3, 4}, 1, QStringLiteral("W"), 0, QStringLiteral("P"), QLatin1String(source));
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgSourceList"), [](QDialog& d) {
            // "agency" and "Agency" are one source, whichever spelling the group keeps.
            EXPECT_EQ(sourcesShown(d).join(QLatin1Char(',')).toLower(), QStringLiteral("100%_off,agency,walk-in,web"));
            auto* search = namedChild<QLineEdit>(d, "txtSearch");
            // "w" keeps Walk-in and Web whatever their case, and drops the two sources that have
            // no w.
            search->setText(QStringLiteral("w"));
            EXPECT_EQ(sourcesShown(d), QStringList({"Walk-in", "Web"}));
            // The % is matched as an ordinary character: "1%" does not occur in "100%_off", so
            // nothing shows, while "100%" does occur and keeps that one row.
            search->setText(QStringLiteral("1%"));
            EXPECT_EQ(sourcesShown(d), QStringList());
            search->setText(QStringLiteral("100%"));
            EXPECT_EQ(sourcesShown(d), QStringList({"100%_off"}));
            search->clear();
            EXPECT_EQ(sourcesShown(d).size(), 4);
            auto* grid = namedChild<QTableWidget>(d, "gdSources");
            // Row -1 stands for the heading, and picking it must leave the dialog open.
            emit grid->cellDoubleClicked(-1, 1); // the heading row
            EXPECT_TRUE(d.isVisible());
            // Sorted, the rows are 100%_off, agency, walk-in and web, so row 3 picks Web. The
            // script then returns Rejected, yet getSource still reports Web, so the double-click
            // itself records the choice.
            emit grid->cellDoubleClicked(3, 1);
            return QDialog::Rejected;
        });
        SourceList picker;
        picker.initialise(main);
        EXPECT_EQ(picker.getSource(), QStringLiteral("Web"));
    }
    // Whatever is typed and added becomes the source with its leading and trailing spaces kept,
    // and an empty box gives an empty source.
    for (const QString& typed : {QStringLiteral(" New one "), QString()}) {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgSourceList"), [&](QDialog& d) {
            namedChild<QLineEdit>(d, "txtSource")->setText(typed);
            namedChild<QPushButton>(d, "cmdAdd")->click();
            return QDialog::Rejected;
        });
        SourceList picker;
        picker.initialise(main);
        EXPECT_EQ(picker.getSource(), typed);
    }
}

// The commission taken shows as an amount, as Save stores it: 12.125 is 12.12.
TEST_F(BookingTest, ANewSourceTakesTheCommissionOfItsNewestBookingUnlessOneIsEntered)
{
    const qint32 tom = addClient(QStringLiteral("Tom"), QStringLiteral("Berg"));
    // Both bookings take the Agency source; the second is added later, so it is the newest and its
    // 12.125 is the commission expected.
    for (double commission : {10.0, 12.125}) {
        const qint32 b =
            addBooking(tom, {2024, 2, 1}, 1, QStringLiteral("C"), 0, QStringLiteral("P"), QStringLiteral("Agency"));
        db().execute(QStringLiteral("update booking set agentcomm = ? where bbbookingid = ?"), {commission, b});
    }
    const qint32 booking = addBooking(tom, {2024, 3, 4}, 1);
    addLeg(booking, 1, tom);
    // "0.00" counts as no commission entered and is replaced by 12.12, while "5" counts as entered
    // and stays.
    for (const QString& entered : {QStringLiteral("0.00"), QStringLiteral("5")}) {
        ScriptedUi ui;
        ViewBooking editor;
        ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
            namedChild<QLineEdit>(d, "txtAgentComm")->setText(entered);
            // This click opens dlgSourceList, which takes the second expectation queued below
            // while this script is still running.
            namedChild<QToolButton>(d, "cmdSources")->click();
            EXPECT_EQ(namedChild<QLabel>(d, "lblSource")->text(), QStringLiteral("Agency"));
            EXPECT_EQ(namedChild<QLineEdit>(d, "txtAgentComm")->text(),
                      entered == QLatin1String("5") ? entered : QStringLiteral("12.12"));
            // Picking a source marks the booking as changed.
            EXPECT_TRUE(editor.changed());
            return QDialog::Rejected;
        });
        ui.expectModal(QStringLiteral("dlgSourceList"), [](QDialog& d) {
            emit namedChild<QTableWidget>(d, "gdSources")->cellDoubleClicked(0, 1);
            return QDialog::Rejected;
        });
        // dlgDetails opens first and takes the first queued expectation; the source list opens
        // only from inside its script.
        editor.initialise(main, 1, booking);
    }
}

// The clock stands at 15 January 2024, 10:00.
class ReminderTest : public BookingTest
{
protected:
    // Adds a booking for madeBy with the given status, arriving 3 March 2021, and writes until,
    // which may be a null QDateTime, into its reservedUntil.
    qint32 provisional(qint32 madeBy, const QDateTime& until, const QString& status = QStringLiteral("P"))
    {
        const qint32 b = addBooking(madeBy, {2021, 3, 3}, 2, status);
        db().execute(QStringLiteral("update booking set reserveduntil = ? where bbbookingid = ?"), {until, b});
        return b;
    }
    // Matches the clock the fixture sets, so reservation times can be written relative to it.
    const QDateTime now{QDate(2024, 1, 15), QTime(10, 0)};
};

TEST_F(ReminderTest, OnlyExpiredProvisionalBookingsOfKnownBookersAreAsked)
{
    const qint32 tom = addClient(QStringLiteral("Tom"), QStringLiteral("Berg"));
    // Of the six bookings only this one qualifies: status P, reservation a minute past, and its
    // booker a known client. The others are a minute ahead, have status R or W, have no
    // reservation time, or name 999, which is no client.
    const qint32 due = provisional(tom, now.addSecs(-60));
    provisional(tom, now.addSecs(60));
    provisional(tom, now.addSecs(-60), QStringLiteral("R"));
    provisional(tom, now.addSecs(-60), QStringLiteral("W"));
    provisional(tom, QDateTime());      // never set
    provisional(999, now.addSecs(-60)); // booker gone
    ScriptedUi ui;
    // Answering No puts the booking off instead of opening it.
    ui.expectMessage(QStringLiteral("This is a reminder for one of your bookings."), MsgAnswer::No);
    Provisional().checkExpired(main);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Booking Reminder - Tom Berg arriving Wed 03 Mar 2021"));
    EXPECT_EQ(ui.messages()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(ui.messages()[0].icon, MsgIcon::Information);
    Booking b;
    ASSERT_TRUE(b.fetch(db(), due));
    // Putting off adds four hours to the clock, so 10:00 becomes 14:00 on 15 January.
    EXPECT_EQ(b.ReservedUntil, now.addSecs(4 * 3600));
    // The put-off is journalled once in dblog for that booking.
    EXPECT_EQ(count(QStringLiteral("select count(*) from dblog where tablename = 'booking' and bbtableid = ?"), {due}),
              1);
    // Put off: the next tick asks nothing.
    Provisional().checkExpired(main);
}

TEST_F(ReminderTest, NoLateAtNightMovesIntoTheNextDay)
{
    // At 22:30 the reservation set to 10:00 the same day is past due.
    Clock::setNow(QDateTime(QDate(2024, 1, 15), QTime(22, 30)));
    const qint32 due =
        provisional(addClient(QStringLiteral("Ana"), QStringLiteral("Ruiz"), QStringLiteral("Acme")), now);
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("reminder"), MsgAnswer::No);
    Provisional().checkExpired(main);
    // A booker with a company shows as "name @ company" in the title.
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Booking Reminder - Ana Ruiz @ Acme arriving Wed 03 Mar 2021"));
    Booking b;
    b.fetch(db(), due);
    // Four hours on from 22:30 lands at 02:30 on 16 January, because the put-off counts from the
    // clock and not from the expired time.
    EXPECT_EQ(b.ReservedUntil, QDateTime(QDate(2024, 1, 16), QTime(2, 30)));
    // Puts the clock back for the tests that follow.
    Clock::setNow(now);
}

TEST_F(ReminderTest, YesOpensEachInTurnAndATickMeanwhileAsksNothing)
{
    const qint32 tom = addClient(QStringLiteral("Tom"), QStringLiteral("Berg"));
    // Reminders come oldest reservation first: this one, an hour past, then noRooms at a minute,
    // then third at thirty seconds.
    const qint32 first = provisional(tom, now.addSecs(-3600));
    addLeg(first, 2, tom);
    addLeg(first, 1, tom);
    const qint32 noRooms = provisional(tom, now.addSecs(-60));
    const qint32 third = provisional(tom, now.addSecs(-30));
    addLeg(third, 3, tom);
    ScriptedUi ui;
    // Answering Yes to the first reminder opens the booking editor on it.
    ui.expectMessage(QStringLiteral("reminder"), MsgAnswer::Yes);
    ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
        EXPECT_EQ(namedChild<QLabel>(d, "lblBBBookingID")->text(), QString::number(first));
        EXPECT_EQ(namedChild<QLabel>(d, "lblRoom")->text(), QStringLiteral("Lily"));
        // While the editor is open the reminder run counts as running, and the nested tick below
        // is given no message to answer.
        EXPECT_TRUE(Provisional::running());
        Provisional().checkExpired(main); // the timer while the editor is up
        return QDialog::Rejected;
    });
    // Yes on a booking without rooms opens nothing, and the run goes on to the next reminder.
    ui.expectMessage(QStringLiteral("reminder"), MsgAnswer::Yes); // no rooms: nothing opens
    ui.expectMessage(QStringLiteral("reminder"), MsgAnswer::No);
    Provisional().checkExpired(main);
    // Once all three are answered the run is no longer marked running.
    EXPECT_FALSE(Provisional::running());
    Booking b;
    b.fetch(db(), noRooms);
    // Yes leaves the reservation time as it was; only No puts it off.
    EXPECT_EQ(b.ReservedUntil, now.addSecs(-60));
    b.fetch(db(), third);
    EXPECT_EQ(b.ReservedUntil, now.addSecs(4 * 3600));
}

// An expired provisional booking whose arrival or deposit another program
// damaged is still a reminder, its title without the arrival that cannot be
// read, and is put off as any other; the reminders after it come too.
TEST_F(ReminderTest, ABookingWithADamagedValueIsRemindedAndPutOff)
{
    const qint32 tom = addClient(QStringLiteral("Tom"), QStringLiteral("Berg"));
    // Three expired bookings, oldest first; one is given an unreadable arrival and another a
    // deposit holding a single zero byte.
    const qint32 noArrival = provisional(tom, now.addSecs(-120));
    const qint32 noDeposit = provisional(tom, now.addSecs(-90));
    const qint32 fine = provisional(tom, now.addSecs(-60));
    db().execute(QStringLiteral("update booking set fromdate = 'abc' where bbbookingid = ?"), {noArrival});
    db().execute(QStringLiteral("update booking set deposit = X'00' where bbbookingid = ?"), {noDeposit});
    ScriptedUi ui;
    for (int i = 0; i < 3; ++i)
        ui.expectMessage(QStringLiteral("reminder"), MsgAnswer::No);
    Provisional().checkExpired(main);
    EXPECT_TRUE(ui.done());
    ASSERT_EQ(ui.messages().size(), 3u);
    // The unreadable arrival drops the "arriving" part, while the damaged deposit leaves the title
    // whole.
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Booking Reminder - Tom Berg"));
    EXPECT_EQ(ui.messages()[1].title, QStringLiteral("Booking Reminder - Tom Berg arriving Wed 03 Mar 2021"));
    for (const qint32 booking : {noArrival, noDeposit, fine}) {
        // All three are put off to the same time with one journal entry each, so one damaged value
        // does not stop the run.
        EXPECT_EQ(db().scalar(QStringLiteral("select reserveduntil from booking where bbbookingid = ?"), {booking}),
                  db().scalar(QStringLiteral("select reserveduntil from booking where bbbookingid = ?"), {fine}));
        EXPECT_EQ(count(QStringLiteral("select count(*) from dblog where tablename = 'booking' and bbtableid = ?"),
                        {booking}),
                  1);
    }
    // Putting off rewrites only the reservation, and the damaged arrival stays as it was.
    EXPECT_EQ(db().scalar(QStringLiteral("select fromdate from booking where bbbookingid = ?"), {noArrival}).toString(),
              QStringLiteral("abc"));
    Booking b;
    ASSERT_TRUE(b.fetch(db(), fine));
    EXPECT_EQ(b.ReservedUntil, now.addSecs(4 * 3600));
    // Put off: the next tick asks nothing.
    Provisional().checkExpired(main);
}

} // namespace
