/*
 * Drives a fully wired main window through its tool entries. After initialising, its menu actions
 * and check-in button are enabled, and a double click on the weekday line creates an event note
 * that a later double click reopens. The check-in list hands a booking to the viewBooking seam,
 * and the occupancy action brings up its dialog. Each expectModal is registered before the action
 * that opens that dialog, and its callback fills in or dismisses the dialog by its child names.
 */
#include "CalendarWindowFixture.h"

#include "startup/Wiring.h"
#include "support/ScriptedUi.h"

#include <QDialog>
#include <QTableWidget>

namespace
{

using CalendarToolsHookTest = CalendarWindowTest;

TEST_F(CalendarToolsHookTest, EntriesOpenTheirWindowsFromTheMainWindow)
{
    wireProgram();
    const qint32 booking = book(12, jan(15), 2);
    main->initialise();
    for (const char* a : {"m2Occupancy", "m2InvoiceFolder", "m2quorvelfolder", "m2TeamViewer"})
        EXPECT_TRUE(control<QAction>(a)->isEnabled()) << a;
    EXPECT_TRUE(control<QPushButton>("cmdCheckIn")->isEnabled());

    // A note made from the weekday line shows on the calendar; a double click
    // on another of its days opens that same note.
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgEvent"), [](QDialog& d) {
        namedChild<QLineEdit>(d, "txtEvent")->setText(QStringLiteral("Fair"));
        namedChild<QDateEdit>(d, "dpTo")->setDate(jan(19));
        namedChild<QPushButton>(d, "cmdOK")->click();
        return d.result();
    });
    // Row 1 is above the room rows, which start at 3. The column for 17 January is 10, since the
    // calendar starts on 8 January: 9 days later, plus 1.
    grid().MouseRow = 1;
    grid().MouseCol = col(jan(17));
    main->calendarView().gdCal_DblClick();
    // The note is stored at its end date, 19 January, where eventAt finds it with 2 but finds
    // nothing with 3.
    ASSERT_NE(main->calendarView().eventAt(jan(19), 2), nullptr);
    EXPECT_EQ(main->calendarView().eventAt(jan(19), 2)->EventNote, QStringLiteral("Fair"));
    EXPECT_EQ(main->calendarView().eventAt(jan(19), 3), nullptr);

    ui.expectModal(QStringLiteral("dlgEvent"), [](QDialog& d) {
        EXPECT_EQ(namedChild<QLineEdit>(d, "txtEvent")->text(), QStringLiteral("Fair"));
        EXPECT_TRUE(namedChild<QPushButton>(d, "cmdDelete")->isVisible());
        return int(QDialog::Rejected);
    });
    // 18 January lies inside the note's 17 to 19 January span, so the same note reopens with its
    // Delete button showing.
    grid().MouseCol = col(jan(18));
    main->calendarView().gdCal_DblClick();

    QList<qint32> opened;
    // The seam records the booking key in place of opening the booking window.
    mainWindowSeams().viewBooking = [&opened](frmMain&, qint32, qint32 key) { opened << key; };
    ui.expectModal(QStringLiteral("dlgBookings"), [](QDialog& d) {
        auto* gdBookings = namedChild<QTableWidget>(d, "gdBookings");
        EXPECT_EQ(gdBookings->rowCount(), 1);
        // Emitting the signal stands in for a double click on the list's only row, the booking
        // made above for 15 January.
        emit gdBookings->cellDoubleClicked(0, 2);
        return int(QDialog::Rejected);
    });
    control<QPushButton>("cmdCheckIn")->click();
    EXPECT_EQ(opened, QList<qint32>{booking});

    // The occupancy dialog is only dismissed, because the test checks just that the action reaches
    // it.
    ui.expectModal(QStringLiteral("dlgOccupancy"), [](QDialog&) { return int(QDialog::Rejected); });
    control<QAction>("m2Occupancy")->trigger();
}

} // namespace
