/*
 * Tests the in-house report. For one day it lists the guests in rooms of the bookings that span
 * that day, with a status, guest count, dates, notes and rate per row, written as text or as a
 * sheet. The fixture holds a booking that stays over and leaves on the day, one that arrives and
 * leaves the same day, one that arrives earlier and leaves on the day, one with no rooms, and one
 * that comes later. Further tests show that a meal plan that cannot be read lets the report finish
 * with one message. They also show that a room whose stored order cannot be read is placed alike
 * by Room::getRooms and by the in-house, calendar printout and arrivals reports.
 */
#include "ReportFixture.h"

#include "platform/Sheet.h"
#include "records/Room.h"
#include "reports/ArrivalsDeparturesReport.h"
#include "reports/CalendarPrintoutReport.h"
#include "reports/InHouseReport.h"
#include "reports/ReportText.h"
#include "reports/XLReport.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"

#include <QDateEdit>
#include <QDialog>
#include <QPushButton>

namespace {

class InHouseReportTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        addRoom(1, QStringLiteral("Rose"), 2);
        addRoom(2, QStringLiteral("Oak"), 1);
        // Ann is given the title Ms, which the text shows in front of her name as Ms Ann Lee.
        const qint32 ann = addClient(QStringLiteral("Ann"), QStringLiteral("Lee"), {}, {}, {}, QStringLiteral("Ms"));
        const qint32 bob = addClient(QStringLiteral("Bob"), QStringLiteral("Hay"));
        BookingSpec b = stay(QDate(2024, 3, 1), QDate(2024, 3, 5), ann);
        // The CRLF inside these notes is written as " / " in the text, as the expected row late /
        // arrival shows.
        b.notes = QStringLiteral("late\r\narrival");
        const qint32 over = addBooking(b);
        // The extra arguments on this guest row come out as 2/1 in the No Guests column.
        addGuest(over, 1, ann, 2, 1, 0);
        addGuest(over, 2, bob);
        addBooking(stay(QDate(2024, 3, 5), QDate(2024, 3, 6), bob));  // no rooms
        // This booking arrives and leaves on the report day, and its row carries status A.
        const qint32 arrives = addBooking(stay(QDate(2024, 3, 5), QDate(2024, 3, 5), bob, QStringLiteral("U")));
        addGuest(arrives, 1, bob, 1);
        // This booking leaves on the report day, and its row has status D and 3 guests.
        const qint32 leaves = addBooking(stay(QDate(2024, 3, 2), QDate(2024, 3, 5), ann));
        addGuest(leaves, 1, ann, 3);
        addGuest(addBooking(stay(QDate(2024, 3, 6), QDate(2024, 3, 8), ann)), 1, ann);  // later
    }
    const QDate day{2024, 3, 5};
    QList<DbError> unreadPlans;
};

TEST_F(InHouseReportTest, StatusGuestsAndRoomOrderInTheText)
{
    ReportText text;
    InHouseReport::writeText(text, day, InHouseReport::gather(db(), day, unreadPlans));
    // Rows follow the rooms' order (Oak was added with the lower third argument and comes before
    // Rose), not booking id. The booking with no rooms has no row, although it arrives on the day.
    EXPECT_EQ(text.used(),
              crlf({QStringLiteral("In-House - 05/03/2024"),
                    QStringLiteral("Room Name\tGuest Name\tStatus\tNo Guests\tBooking ID\tArrival\tDeparture\tNotes"
                                   "\tRate Code"),
                    QStringLiteral("Oak\tBob Hay\tD\t2\t1\t01/03/2024\t05/03/2024\tlate / arrival\tManual rates"),
                    QStringLiteral("Rose\tMs Ann Lee\tD\t2/1\t1\t01/03/2024\t05/03/2024\tlate / arrival\tManual rates"),
                    QStringLiteral("Rose\tMs Ann Lee\tD\t3\t4\t02/03/2024\t05/03/2024\t\tManual rates"),
                    QStringLiteral("Rose\tBob Hay\tA\t1\t3\t05/03/2024\t05/03/2024\t\tManual rates")}));
    ReportText over;
    // On 3 March booking 1 is in the middle of its stay, so its row shows IN instead of D.
    InHouseReport::writeText(over, QDate(2024, 3, 3), InHouseReport::gather(db(), QDate(2024, 3, 3), unreadPlans));
    EXPECT_TRUE(over.used().contains(QStringLiteral("\tIN\t2/1\t")));
}

TEST_F(InHouseReportTest, SheetKeepsGuestsAsTextAndAnEmptyDayHasNoTitle)
{
    Sheet s;
    InHouseReport::writeSheet(s, day, InHouseReport::gather(db(), day, unreadPlans));
    EXPECT_EQ(cellText(s, 1, 1), QStringLiteral("In-House - 05/03/2024"));
    EXPECT_EQ(cellText(s, 3, 5), QStringLiteral("BookingID"));
    // Row 5 is Rose with 2/1 guests. It stays a text cell, so a spreadsheet cannot read it as a
    // date or a fraction.
    EXPECT_EQ(s.cell(5, 4)->kind, CellKind::Text);
    EXPECT_EQ(cellText(s, 5, 4), QStringLiteral("2/1"));
    EXPECT_EQ(s.effectiveStyle(5, 3).align, HAlign::Center);
    // The sheet's date cells hold date-time values, shown here as their read-back text.
    EXPECT_EQ(cellText(s, 4, 6), QStringLiteral("2024-03-05 00:00:00"));

    Sheet empty;
    // An empty list writes neither a title in row 1 nor headings in row 3, yet the sheet is still
    // set to landscape.
    InHouseReport::writeSheet(empty, QDate(2025, 1, 1), {});
    EXPECT_EQ(empty.cell(1, 1), nullptr);
    EXPECT_EQ(empty.cell(3, 1), nullptr);
    EXPECT_TRUE(empty.landscape());
}

// The same meal plan in the In-House report: the report is made, the rate
// shows its room type alone, and the value is named once after it.
TEST_F(InHouseReportTest, AMealPlanThatCannotBeReadIsLeftOutAndNamedOnce)
{
    // Room type 1 has a meal-plan row with BBMealPlanID -1, and rate code 11 points at it. Every
    // guest is then set to use that rate, so each row of the report meets the same plan.
    db().execute(QStringLiteral("insert into roomtype (bbrtid, rtname) values (1, 'Double')"));
    db().execute(QStringLiteral("insert into rtmealplan (bbmealplanrc, bbrtid, bbmealplanid) values (10, 1, -1)"));
    db().execute(QStringLiteral("insert into ratecode (bbrateid, source, sourceid) values (11, 'R', 10)"));
    db().execute(QStringLiteral("update guest set bbrateid = 11"));
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgXLQuery"), [&](QDialog& d) {
        namedChild<QDateEdit>(d, "dpFrom")->setDate(day);
        namedChild<QPushButton>(d, "cmdRun")->click();
        return d.result();
    });
    // The expected message names the row by its key, once, although several guests use it, and
    // says the report was still made.
    ui.expectMessage(QStringLiteral("column BBMealPlanID of table rtmealplan, in the row whose BBMealPlanRC is 10. "
                                    "The report was made"));
    runReportFromMenu(main, XLReport::InHouse);
    EXPECT_TRUE(ui.done());
    ASSERT_EQ(workbooks().size(), 1);
    // With the plan left out, the rate cell of the first data row shows only the room type name.
    EXPECT_EQ(cellText(readWorkbook(), 4, 8), QStringLiteral("Double"));
}

// A room whose order another program damaged stands where the calendar puts
// it, as an order of 0, in every report that lists rooms in order, never last.
TEST_F(InHouseReportTest, ARoomWhoseOrderCannotBeReadStandsWhereTheCalendarPlacesIt)
{
    // Ash is added with order 3 and a guest arriving on the report day, so it appears in every
    // list checked below.
    addRoom(3, QStringLiteral("Ash"), 3);
    const qint32 cy = addClient(QStringLiteral("Cy"), QStringLiteral("Ng"));
    addGuest(addBooking(stay(day, QDate(2024, 3, 7), cy)), 3, cy);
    const QStringList placed{QStringLiteral("Ash"), QStringLiteral("Oak"), QStringLiteral("Rose")};
    // Each stored value replaces Ash's order. In every case Ash must come first, as an order of 0
    // placed ahead of Oak's 1 and Rose's 2.
    for (const char* stored : {"'abc'", "''", "X'00'", "'1e999'", "1e20", "70000"}) {
        SCOPED_TRACE(stored);
        db().execute(QStringLiteral("update room set orderby = %1 where bbroomid = 3").arg(QLatin1String(stored)));
        QStringList calendar;
        for (const Room& room : Room::getRooms(db()))
            calendar << room.RoomName;
        EXPECT_EQ(calendar, placed);
        QStringList inHouse;
        // The in-house report has one row per guest, so only the first row of each room is kept
        // when comparing the room order.
        for (const InHouseReport::Row& row : InHouseReport::gather(db(), day, unreadPlans))
            if (!inHouse.contains(row.roomname))
                inHouse << row.roomname;
        EXPECT_EQ(inHouse, placed);
        QStringList printout;
        for (const CalendarPrintoutReport::RoomEntry& room : CalendarPrintoutReport::gather(db(), day, day).rooms)
            printout << room.roomname;
        EXPECT_EQ(printout, placed);
        QStringList arrivals;
        // Bob's same-day booking also arrives on this day, in Rose. Ash coming first among the
        // arrivals therefore shows that its unreadable order is placed as 0.
        for (const auto& [night, rows] : ArrivalsDeparturesReport::gather(db(), day, day.addDays(1)).arrivals.asKeyValueRange())
            for (const ArrivalsDeparturesReport::Row& row : rows)
                arrivals << row.roomname;
        ASSERT_FALSE(arrivals.isEmpty());
        EXPECT_EQ(arrivals.first(), QStringLiteral("Ash"));
    }
}

} // namespace
