/*
 * Checks the booking confirmation window ConfirmBooking. It opens on a list of room keys for an
 * arrival date and a number of nights. The fixture adds a meal-plan rate and a DEFUSER preference
 * that main reloads. Each test scripts the dlgBookConfirm dialog, then checks the booking, guest,
 * daily rate and client rows and the calendar. They cover the grid's layout and the correction of
 * typed counts, a new company client created as booker, the details editor opened on the first
 * room, Cancel writing nothing, a client picked from the list, and adults typed into a cell being
 * stored when OK is pressed by its key.
 */
#include "BookingFixture.h"

#include "bookings/ConfirmBooking.h"
#include "records/Booking.h"

#include "support/EventWait.h"
#include "support/OnScreen.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

namespace
{

// Monday 4 March 2024, two nights, rooms Lily then Rose as the panel lists them.
class ConfirmTest : public BookingTest
{
protected:
    void SetUp() override
    {
        BookingTest::SetUp();
        mealPlanRate(12, 1, 2);
        db().execute(QStringLiteral("insert into preference (prefcode, prefvalue) values ('DEFUSER', '2')"));
        // Preferences are reloaded so that main sees the DEFUSER row just inserted.
        main.loadPreferences();
    }
    const QDate arrival{2024, 3, 4};
};

TEST_F(ConfirmTest, RowsRatesAndCountsThenANewBookerIsStoredAndOpened)
{
    ScriptedUi ui;
    qint32 editorRoom = 0, editorBooking = 0;
    ui.expectModal(QStringLiteral("dlgBookConfirm"), [&](QDialog& d) {
        auto* grid = child<QTableWidget>(d, "gdRooms");
        EXPECT_EQ(grid->rowCount(), 2);
        EXPECT_TRUE(grid->isColumnHidden(ConfirmBooking::colRoomID));
        // The hidden column keeps the room keys in the order passed to initialise, {2, 1}, so Lily
        // comes before Rose.
        EXPECT_EQ(grid->item(0, ConfirmBooking::colRoomID)->text(), QStringLiteral("2"));
        EXPECT_EQ(grid->item(1, ConfirmBooking::colRoomID)->text(), QStringLiteral("1"));
        EXPECT_EQ(grid->item(0, ConfirmBooking::colRoom)->text(), QStringLiteral("Lily"));
        EXPECT_FALSE(grid->item(0, ConfirmBooking::colRoom)->flags() & Qt::ItemIsEditable);
        EXPECT_FALSE(grid->horizontalHeader()->sectionsClickable());
        EXPECT_EQ(grid->item(0, ConfirmBooking::colAdults)->text(), QStringLiteral("2"));
        EXPECT_FALSE(grid->isColumnHidden(ConfirmBooking::colChild1));
        auto* rates = qobject_cast<QComboBox*>(grid->cellWidget(0, ConfirmBooking::colRate));
        EXPECT_EQ(rates->objectName(), QStringLiteral("ratecode1"));
        // Each row's rate box holds "No rate selected" with data 0 plus the rates; the first room
        // starts on rate 11.
        EXPECT_EQ(rates->count(), 3);
        EXPECT_EQ(rates->itemData(0).toInt(), 0);
        EXPECT_EQ(rates->itemText(0), QStringLiteral("No rate selected"));
        EXPECT_EQ(rates->currentData().toInt(), 11);
        // The second room deliberately without a rate, and a negative count typed.
        auto* second = qobject_cast<QComboBox*>(grid->cellWidget(1, ConfirmBooking::colRate));
        second->setCurrentIndex(0);
        grid->item(1, ConfirmBooking::colAdults)->setText(QStringLiteral("-1"));
        // A negative count typed is put back to 1, and text typed into a child count becomes 0.
        EXPECT_EQ(grid->item(1, ConfirmBooking::colAdults)->text(), QStringLiteral("1"));
        grid->item(0, ConfirmBooking::colChild1)->setText(QStringLiteral("abc"));
        EXPECT_EQ(grid->item(0, ConfirmBooking::colChild1)->text(), QStringLiteral("0"));
        EXPECT_EQ(child<QLabel>(d, "lblIn")->text(), QStringLiteral("Mon 04 Mar 2024"));
        // The departure label is the arrival plus the two nights, Monday 4 to Wednesday 6 March.
        EXPECT_EQ(child<QLabel>(d, "lblOut")->text(), QStringLiteral("Wed 06 Mar 2024"));

        child<QPushButton>(d, "cmdOK")->click(); // no name yet
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(count(QStringLiteral("select count(*) from booking")), 0);
        // A company alone is enough; it is stored as "Acme tours", the booker's short name becomes
        // "Acm" and the client type C.
        child<QLineEdit>(d, "txtCompany")->setText(QStringLiteral("acme tours"));
        child<QPushButton>(d, "cmdOK")->click();
        return d.result();
    });
    ui.expectMessage(QStringLiteral("You haven't typed in any name."));
    // After the booking is made, the details editor opens on the first room, Lily.
    ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
        editorBooking = child<QLabel>(d, "lblBBBookingID")->text().toInt();
        editorRoom = child<QLabel>(d, "lblRoom")->text() == QStringLiteral("Lily") ? 2 : 0;
        child<QPushButton>(d, "cmdExit")->click();
        return QDialog::Rejected;
    });
    ConfirmBooking confirm;
    int panelEmptied = 0;
    // afterCreate runs once, after the booking has been stored.
    confirm.afterCreate = [&] { ++panelEmptied; };
    confirm.initialise(main, arrival, 2, {2, 1});
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Name cannot be blank."));
    EXPECT_EQ(panelEmptied, 1);
    ASSERT_GT(confirm.BBBookingID, 0);
    EXPECT_EQ(editorBooking, confirm.BBBookingID);
    EXPECT_EQ(editorRoom, 2);
    EXPECT_EQ(confirm.ShortName, QStringLiteral("Acm"));
    EXPECT_EQ(
        db().scalar(QStringLiteral("select company from client where bbclientid = ?"), {confirm.MadeBy}).toString(),
        QStringLiteral("Acme tours"));
    EXPECT_EQ(db().scalar(QStringLiteral("select clienttype from client")).toString(), QStringLiteral("C"));
    // count returns the query's first value, so these lines read stored values: Rose has no rate
    // and 1 adult, and Lily has rate 11.
    EXPECT_EQ(count(QStringLiteral("select bbrateid from guest where bbroomid = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("select noadults from guest where bbroomid = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("select bbrateid from guest where bbroomid = 2")), 11);
    // Only Lily's two nights carry a rate, 160 each, so the daily rates add up to 320.
    EXPECT_EQ(count(QStringLiteral("select sum(roomrate) from dailyrate")), 2 * 160);
    // The calendar is refreshed: Rose's second night shows one adult.
    EXPECT_EQ(main.calendar().entryAt(arrival.addDays(1), 1)->NoAdults, 1);
}

TEST_F(ConfirmTest, CancelWritesNothingAndAPickedClientIsTheBooker)
{
    const qint32 tom = addClient(QStringLiteral("Tom"), QStringLiteral("Berg"));
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgBookConfirm"), [&](QDialog& d) {
            child<QLineEdit>(d, "txtSurname")->setText(QStringLiteral("Ber"));
            child<QPushButton>(d, "cmdCancel")->click();
            return d.result();
        });
        ConfirmBooking confirm;
        // The first ScriptedUi ends with this block, so the second run starts with its own script.
        confirm.initialise(main, arrival, 1, {1});
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from booking")), 0);

    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgBookConfirm"), [&](QDialog& d) {
        child<QLineEdit>(d, "txtSurname")->setText(QStringLiteral("Ber"));
        auto* clients = child<QTableWidget>(d, "gdClient");
        // Typing "Ber" lists the matching clients in gdClient; Tom is the only one.
        EXPECT_EQ(clients->rowCount(), 1);
        clients->selectRow(0);
        child<QPushButton>(d, "cmdOK")->click();
        return d.result();
    });
    ConfirmBooking confirm;
    // A no-op openEditor keeps the details editor from opening after OK.
    confirm.openEditor = [](AppContext&, qint32, qint32) {};
    confirm.initialise(main, arrival, 1, {1});
    EXPECT_EQ(confirm.MadeBy, tom);
    // Picking Tom creates no new client.
    EXPECT_EQ(count(QStringLiteral("select count(*) from client")), 1);
    EXPECT_EQ(count(QStringLiteral("select madeby from booking")), tom);
    // The calendar labels the booking with the first three letters of Tom's surname.
    EXPECT_EQ(main.calendar().label(tom), QStringLiteral("Ber"));
}

// The adults of a room typed into its cell, then OK pressed by its key: the
// room is booked for them, as a click on OK books it. Before, the key left the
// cell's editor open and the room was booked for the adults shown before.
TEST_F(ConfirmTest, AdultsTypedAreBookedWhenOKIsPressedByItsKey)
{
    bool active = true;
    ScriptedUi ui;
    // whenActive clears active when the window cannot be activated, and the test is then skipped.
    ui.expectModal(QStringLiteral("dlgBookConfirm"), whenActive(active, [&](QDialog& d) {
        child<QLineEdit>(d, "txtCompany")->setText(QStringLiteral("Acme Tours"));
        auto* grid = child<QTableWidget>(d, "gdRooms");
        // The click opens the adults cell's editor, and "3" is typed into it before Alt+O presses
        // OK.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualItemRect(grid->item(0, ConfirmBooking::colAdults)).center());
        QTest::keyClicks(static_cast<QWidget*>(nullptr), QStringLiteral("3"));
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_O, Qt::AltModifier);
        // The dialog is given up to one second to close or to be accepted after the key.
        EXPECT_TRUE(runEventsUntil([&] { return !d.isVisible() || d.result() == QDialog::Accepted; }, 1000));
        return d.result();
    }));
    ConfirmBooking confirm;
    confirm.openEditor = [](AppContext&, qint32, qint32) {};
    confirm.initialise(main, arrival, 2, {2});
    if (!active)
        GTEST_SKIP() << "this platform does not activate windows";
    ASSERT_GT(confirm.BBBookingID, 0);
    // The typed 3 is stored, not the 2 the cell showed before.
    EXPECT_EQ(count(QStringLiteral("select noadults from guest where bbroomid = 2")), 3);
}

} // namespace
