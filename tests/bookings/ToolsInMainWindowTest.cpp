/*
 * Runs the tools against the wired main window. One test starts up with a double booking that
 * cannot be read. The other checks the tools entries and buttons of a clean diary and runs the
 * double-booking check, whose Exit ends the program.
 */
#include "calendar/CalendarWindowFixture.h"

#include "startup/Wiring.h"
#include "support/ScriptedUi.h"

#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QTableWidget>

namespace {

class ToolsInMainWindowTest : public CalendarWindowTest {
protected:
    // wireProgram runs after the calendar fixture is set up, so the window's entries reach the
    // tools.
    void SetUp() override
    {
        CalendarWindowTest::SetUp();
        wireProgram();
    }
};

TEST_F(ToolsInMainWindowTest, StartUpWithAnUnreadableClashNamesItAndClosesTheWindowAndDatabase)
{
    // The overlap in room 11 makes start-up check this pair, and the message names the first
    // booking by its key.
    const qint32 first = book(11, jan(15), 3);  // no booker: cannot be read
    book(11, jan(16), 2);
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Error fetching one of the double bookings. ID = ") + QString::number(first));
    main->show();
    main->initialise();
    // The failure closes the database and hides the window.
    EXPECT_FALSE(main->hasDB());
    EXPECT_FALSE(main->isVisible());
}

TEST_F(ToolsInMainWindowTest, TheToolsEntriesAreOpenAndExitFromTheListEndsTheProgram)
{
    main->show();
    main->initialise();  // a clean diary: nothing said
    for (const char* entry : {"m2Cancellations", "m2DoubleBooking", "m2Source"})
        EXPECT_TRUE(control<QAction>(entry)->isEnabled()) << entry;
    EXPECT_TRUE(control<QPushButton>("cmdSearch")->isEnabled());
    EXPECT_TRUE(control<QPushButton>("cmdSwapRoom")->isEnabled());

    const qint32 ann = client(QStringLiteral("Ann"), QStringLiteral("Smith"));
    for (const QDate& from : {jan(15), jan(16)}) {
        const qint32 b = book(12, from, 2, QStringLiteral("C"), ann);
        // Makes Ann the maker of both overlapping bookings in room 12, so they can be read and the
        // check lists both rows.
        db().execute(QStringLiteral("update booking set madeby = ? where bbbookingid = ?"), {ann, b});
    }
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Check for double bookings?"), MsgAnswer::Yes);
    ui.expectModal(QStringLiteral("dlgDoubleBook"), [](QDialog& d) {
        EXPECT_EQ(namedChild<QTableWidget>(d, "gdDouble")->rowCount(), 2);
        namedChild<QPushButton>(d, "cmdExit")->click();
        // Exit ends the dialog with its result, and the main window then has no database.
        return d.result();
    });
    control<QAction>("m2DoubleBooking")->trigger();
    EXPECT_FALSE(main->hasDB());
}

} // namespace
