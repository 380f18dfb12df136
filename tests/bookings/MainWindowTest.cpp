/*
 * Drives the main window from start to finish. It enters a date and a number of nights, checks for
 * free rooms, books two of the three rooms listed through the confirm dialog, and reads the new
 * booking's id from the editor that opens after the booking. It then checks three things: the
 * search form is cleared, the calendar shows the booking on both nights in the chosen rooms but
 * not in the skipped one, and a double click on a calendar cell reopens the same booking on that
 * room.
 */
#include "calendar/CalendarWindowFixture.h"

#include "startup/Wiring.h"
#include "support/ScriptedUi.h"

#include <QDialog>
#include <QTableWidget>

namespace
{

class BookingsInMainWindowTest : public CalendarWindowTest
{
protected:
    void SetUp() override
    {
        CalendarWindowTest::SetUp();
        wireProgram();
        main->show();
        main->initialise();
    }
};

TEST_F(BookingsInMainWindowTest, BookFreeRoomsForANewClientThenTheBookingIsOnTheCalendarAndInTheEditor)
{
    EXPECT_TRUE(control<QPushButton>("cmdView")->isEnabled());
    dpInDate()->setDate(jan(17));
    txtNights()->setText(QStringLiteral("2"));
    press("cmdCheck");
    // On 17 January for two nights all three rooms are free. Items 0 and 2 are picked, which the
    // later checks tie to rooms 11 and 13.
    ASSERT_EQ(lstRooms()->count(), 3);
    lstRooms()->item(0)->setSelected(true);
    lstRooms()->item(2)->setSelected(true);
    qint32 opened = 0;
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgBookConfirm"), [](QDialog& d) {
            auto* grid = namedChild<QTableWidget>(d, "gdRooms");
            EXPECT_EQ(grid->rowCount(), 2);
            namedChild<QLineEdit>(d, "txtFirstName")->setText(QStringLiteral("maria"));
            namedChild<QLineEdit>(d, "txtSurname")->setText(QStringLiteral("lopez"));
            namedChild<QPushButton>(d, "cmdOK")->click();
            return d.result();
        });
        // No rates are set up: the deposit rule says so.
        ui.expectMessage(QStringLiteral("Click 'View Daily Rates'"));
        ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
            // The booking id is taken from the editor's label, since the booking is only made
            // inside the scripted flow.
            opened = namedChild<QLabel>(d, "lblBBBookingID")->text().toInt();
            EXPECT_EQ(namedChild<QLabel>(d, "lblRoom")->text(), QStringLiteral("Rose"));
            EXPECT_EQ(namedChild<QLabel>(d, "lblMadeBy")->text(), QStringLiteral("Maria Lopez"));
            return QDialog::Rejected;
        });
        press("cmdBook");
    }
    ASSERT_GT(opened, 0);
    // A finished booking resets the search form: nights blank, room list empty, close box hidden.
    EXPECT_TRUE(txtNights()->text().isEmpty());
    EXPECT_EQ(lstRooms()->count(), 0);
    EXPECT_TRUE(cmdCloseBox()->isHidden());
    // Rooms 11 and 13 sit on grid rows 1 and 3. Their cell on the first night ends with the
    // surname's first three letters, capitalised from the lower-case entry.
    for (qint32 room : {11, 13}) {
        ASSERT_NE(main->calendar().entryAt(jan(17), room), nullptr);
        EXPECT_EQ(main->calendar().entryAt(jan(18), room)->BBBookingID, opened);
        EXPECT_TRUE(grid().textMatrix(row(room == 11 ? 1 : 3), col(jan(17))).endsWith(QStringLiteral("Lop")));
    }
    EXPECT_EQ(main->calendar().entryAt(jan(17), 12), nullptr);

    // The calendar's double click opens the same booking on that room.
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgDetails"), [&](QDialog& d) {
        EXPECT_EQ(namedChild<QLabel>(d, "lblBBBookingID")->text().toInt(), opened);
        EXPECT_EQ(namedChild<QLabel>(d, "lblRoom")->text(), QStringLiteral("Iris"));
        return QDialog::Rejected;
    });
    // Row 3 on 18 January is the second night in Iris, so the editor must show that room rather
    // than the first one booked.
    grid().selectByUser(row(3), col(jan(18)), row(3), col(jan(18)));
    main->calendarView().gdCal_DblClick();
}

} // namespace
