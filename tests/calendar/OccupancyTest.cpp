/*
 * Checks the occupancy calculator against a small calendar of four rooms. roomCapacity reads each
 * room's beds and whether it is let as a unit. calculateOccupancy turns a list of those capacities
 * and a date range into units per night, capacity and nights sold, counted by beds or by rooms.
 * occupancyPercentText and occupancyBarValue format the ratio of sold to capacity. The dialog
 * tests drive the same figures through the dlgOccupancy window, using ScriptedUi to answer its
 * modal and messages in the order they are queued.
 */
#include "ToolsFixture.h"

#include "calendar/Occupancy.h"
#include "calendar/OccupancyFigures.h"

#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QToolButton>

namespace
{

// Every date here falls in January 2024, and a range counts both its ends, so jan(1) to jan(10)
// holds ten nights.
const QDate jan(int day)
{
    return QDate(2024, 1, day);
}

// Rooms 1 and 2 of a 2-bed type, room 3 let as a whole, room 4 without a type.
class OccupancyTest : public ToolsTest
{
protected:
    // Type 10 holds 2 beds, and type 20, given the extra "2", is the one roomCapacity reports as a
    // unit. Room 4 names type 0, for which no type is added.
    OccupancyTest()
    {
        addRoomType(10, 2);
        addRoomType(20, 6, QStringLiteral("2"));
        addRoom(1, QStringLiteral("Uno"), 10, 1);
        addRoom(2, QStringLiteral("Dos"), 10, 2);
        addRoom(3, QStringLiteral("Casita"), 20, 3);
        addRoom(4, QStringLiteral("Loft"), 0, 4);
        // Read after the rooms are added, so the occupancy window lists all four.
        main.loadRoomList();
    }

    // Looks up each room's capacity in the order given and passes the list to calculateOccupancy;
    // byBeds chooses beds or rooms as the unit counted.
    OccupancyFigures figures(const QList<qint32>& rooms, const QDate& start, const QDate& end, bool byBeds)
    {
        QList<RoomCapacity> caps;
        for (qint32 r : rooms)
            caps.append(roomCapacity(db(), r));
        return calculateOccupancy(db(), caps, start, end, byBeds);
    }
};

TEST_F(OccupancyTest, RoomCapacityFromTheRoomType)
{
    EXPECT_EQ(roomCapacity(db(), 1).beds, 2);
    EXPECT_FALSE(roomCapacity(db(), 1).unit);
    EXPECT_TRUE(roomCapacity(db(), 3).unit);
    EXPECT_EQ(roomCapacity(db(), 4).beds, 2); // no room type
    EXPECT_FALSE(roomCapacity(db(), 4).unit);
}

TEST_F(OccupancyTest, FiguresByBedsAndByRooms)
{
    // One booking on room 1 for 2 adults over 3 nights from 3 January, wholly inside the 1 to 10
    // range.
    addBooking(jan(3), 3, {{1, 0, 2}});
    struct Case {
        const char* what;
        bool byBeds;
        qint64 perNight, capacity, sold;
        const char* pct;
    } cases[] = {{"by beds", true, 4, 40, 6, "15.0%"}, {"by rooms", false, 2, 20, 3, "15.0%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OccupancyFigures f = figures({1, 2}, jan(1), jan(10), c.byBeds);
        EXPECT_EQ(f.perNight, c.perNight);
        EXPECT_EQ(f.capacity, c.capacity);
        EXPECT_EQ(f.sold, c.sold);
        EXPECT_EQ(occupancyPercentText(f.capacity, f.sold), QLatin1String(c.pct));
        EXPECT_EQ(occupancyBarValue(f.capacity, f.sold), 15);
    }
}

TEST_F(OccupancyTest, NightsOutsideTheRangeUnavailableNightsAndUnitRooms)
{
    addBooking(jan(8), 5, {{1, 0, 2}});                      // 8..12: nights 8, 9, 10 inside
    addBooking(jan(1), 2, {{2, 0, 2}}, QStringLiteral("U")); // 1, 2 unavailable
    addBooking(jan(1), 1, {{2, 0, 2}});                      // on an unavailable night: counts nowhere
    addBooking(jan(5), 2, {{1, 0, 1}});
    addBooking(jan(5), 1, {{1, 0, 2}});  // same room-night again: nothing more
    addBooking(jan(4), 2, {{3, 0, 5}});  // unit room: 1 per night
    addBooking(jan(10), 1, {{4, 0, 3}}); // 3 adults in 2 beds
    // Room 1 has 20 beds and sells 2×3 from the first booking plus 1×2 from the 5th; the 2-adult
    // night on the 5th is already counted. Room 2 loses 2×2 beds to its unavailable nights, and
    // its booking on the 1st adds nothing. Room 3 counts 1 bed and 1 sold per night, giving 10 and
    // 2. Room 4 has 2 beds and sells 3 on the 10th.
    const OccupancyFigures f = figures({1, 2, 3, 4}, jan(1), jan(10), true);
    EXPECT_EQ(f.perNight, 2 + 2 + 1 + 2);
    EXPECT_EQ(f.capacity, 20 + (20 - 4) + 10 + 20);
    EXPECT_EQ(f.sold, 2 * 3 + 1 * 2 + 2 + 3);

    const OccupancyFigures over = figures({4}, jan(10), jan(10), true); // one night
    EXPECT_EQ(over.capacity, 2);
    EXPECT_EQ(occupancyPercentText(over.capacity, over.sold), QStringLiteral("150.0%"));
    // 3 sold over 2 beds reads 150.0% as text, but the bar stops at 100.
    EXPECT_EQ(occupancyBarValue(over.capacity, over.sold), 100);
    // Zero capacity shows 0.0% instead of dividing by zero.
    EXPECT_EQ(occupancyPercentText(0, 0), QStringLiteral("0.0%"));
    EXPECT_EQ(occupancyBarValue(200, 1), 0); // 0.5 goes to the even 0
    EXPECT_EQ(occupancyBarValue(200, 3), 2); // 1.5 goes to 2
}

TEST_F(OccupancyTest, DialogCalculatesAndTheArrowsChangeTheCapacityShown)
{
    addBooking(jan(3), 3, {{1, 0, 2}});
    // The modal is queued first, then the two messages that the last two calculations raise, in
    // that order.
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgOccupancy"),
                   [&](QDialog& d) {
                       auto* dpStart = namedChild<QDateEdit>(d, "dpStart");
                       auto* dpEnd = namedChild<QDateEdit>(d, "dpEnd");
                       auto* lstRooms = namedChild<QListWidget>(d, "lstRooms");
                       auto* cmdCalc = namedChild<QPushButton>(d, "cmdCalc");
                       auto* lblUnits = namedChild<QLabel>(d, "lblUnits");
                       auto* lblBeds = namedChild<QLabel>(d, "lblBeds");
                       auto* lblNights = namedChild<QLabel>(d, "lblNights");
                       auto* lblSold = namedChild<QLabel>(d, "lblSold");
                       auto* lblPct = namedChild<QLabel>(d, "lblPct");
                       auto* udBedsDown = namedChild<QToolButton>(d, "udBedsDown");
                       auto* udBedsUp = namedChild<QToolButton>(d, "udBedsUp");
                       // The window opens on the whole of January with every room selected.
                       EXPECT_EQ(dpStart->date(), jan(1));
                       EXPECT_EQ(dpEnd->date(), jan(31));
                       EXPECT_EQ(lstRooms->count(), 4);
                       EXPECT_EQ(lstRooms->selectedItems().size(), 4);
                       // Leaves rooms 1 and 2 selected, which gives the same figures as the 15%
                       // cases above.
                       lstRooms->item(2)->setSelected(false);
                       lstRooms->item(3)->setSelected(false);
                       dpEnd->setDate(jan(10));
                       cmdCalc->click();
                       EXPECT_EQ(lblUnits->text(), QStringLiteral("Beds:"));
                       EXPECT_EQ(lblBeds->text(), QStringLiteral("4"));
                       EXPECT_EQ(lblNights->text(), QStringLiteral("40"));
                       EXPECT_EQ(lblSold->text(), QStringLiteral("6"));
                       EXPECT_EQ(lblPct->text(), QStringLiteral("15.0%"));
                       EXPECT_EQ(namedChild<QProgressBar>(d, "pbOccupancy")->value(), 15);

                       udBedsDown->click(); // 30 beds over 10 nights
                       EXPECT_EQ(lblBeds->text(), QStringLiteral("3"));
                       EXPECT_EQ(lblNights->text(), QStringLiteral("30"));
                       // Sold stays at 6 against 30, giving 20.0%.
                       EXPECT_EQ(lblPct->text(), QStringLiteral("20.0%"));
                       // Two steps up from 3 give 5 beds and 50 bed-nights.
                       udBedsUp->click();
                       udBedsUp->click();
                       EXPECT_EQ(lblBeds->text(), QStringLiteral("5"));
                       EXPECT_EQ(lblNights->text(), QStringLiteral("50"));

                       // Counting by rooms resets the figures to 2 rooms over 10 nights, with 3
                       // room-nights sold.
                       namedChild<QPushButton>(d, "cmdCalc2")->click();
                       EXPECT_EQ(lblUnits->text(), QStringLiteral("Rooms:"));
                       EXPECT_EQ(lblNights->text(), QStringLiteral("20"));
                       EXPECT_EQ(lblSold->text(), QStringLiteral("3"));
                       udBedsDown->click(); // 10 left, sold 3: allowed
                       EXPECT_EQ(lblNights->text(), QStringLiteral("10"));
                       udBedsDown->click(); // would reach 0: nothing
                       EXPECT_EQ(lblNights->text(), QStringLiteral("10"));
                       EXPECT_EQ(lblBeds->text(), QStringLiteral("1"));

                       // End 9 January before start 10 January: the calculation answers with the
                       // first queued message.
                       dpEnd->setDate(jan(9));
                       dpStart->setDate(jan(10));
                       cmdCalc->click(); // end before start
                       // With no room selected, the calculation answers with the second message.
                       for (int i = 0; i < lstRooms->count(); ++i)
                           lstRooms->item(i)->setSelected(false);
                       cmdCalc->click(); // no room
                       namedChild<QPushButton>(d, "cmdExit")->click();
                       return d.result();
                   })
        .expectMessage(QStringLiteral("Your End date is before your Start date."))
        .expectMessage(QStringLiteral("There were no rooms found in your selection."));
    // Opens the modal, which the lambda above runs and closes with cmdExit.
    Occupancy().initialise(main);
}

// Beds or adults their field cannot hold (70000, -70000: 16 bits are kept)
// are as damaged as a word: they count 0, the calculator opens and works out
// the rest, and each is named once: the room type as the window opens, the
// booked room when counting by beds first counts it.
TEST_F(OccupancyTest, BedsOrAdultsThatCannotBeReadCount0AndAreNamedOnce)
{
    // Each pass writes one unreadable value into both type 10's maxadults and one booked room's
    // noadults.
    for (const char* damaged : {"70000", "-70000", "'abc'"}) {
        SCOPED_TRACE(damaged);
        // Clears the guest rows of the previous pass, so only this pass's two bookings are
        // counted.
        db().execute(QStringLiteral("delete from guest"));
        db().execute(
            QStringLiteral("update roomtype set maxadults = %1 where bbrtid = 10").arg(QLatin1String(damaged)));
        // Room 2 is of type 10, whose beds are now unreadable, and this booking's adults get the
        // same value.
        const qint32 unread = addBooking(jan(3), 3, {{2, 0, 2}});
        db().execute(QStringLiteral("update guest set noadults = %1 where bbbookingid = ?").arg(QLatin1String(damaged)),
                     {unread});
        // A readable booking on room 4 to compare against.
        addBooking(jan(3), 3, {{4, 0, 1}});
        ScriptedUi ui;
        // Queued before the window opens, because the damaged type is reported then, once,
        // although rooms 1 and 2 share it.
        ui.expectMessage(QStringLiteral("What could not be read counts as 0:\n\nRoom type Type 10"));
        ui.expectModal(QStringLiteral("dlgOccupancy"), [&](QDialog& d) {
            namedChild<QDateEdit>(d, "dpEnd")->setDate(jan(10));
            // Queued only here, because the booking is named the first time a count by beds
            // reaches it.
            ui.expectMessage(
                QStringLiteral("What could not be read counts as 0:\n\nRoom Dos of booking %1").arg(unread));
            click(d, "cmdCalc");
            EXPECT_EQ(namedChild<QLabel>(d, "lblBeds")->text(), QStringLiteral("3"));  // 0 + 0 + 1 unit + 2
            EXPECT_EQ(namedChild<QLabel>(d, "lblSold")->text(), QStringLiteral("3"));  // room 4 alone
            click(d, "cmdCalc2");
            EXPECT_EQ(namedChild<QLabel>(d, "lblSold")->text(), QStringLiteral("6"));  // by rooms: both
            // A second count by beds must not name the booking again, and the count of two
            // messages below checks this.
            click(d, "cmdCalc");
            return int(QDialog::Rejected);
        });
        Occupancy().initialise(main);
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(ui.messages().size(), 2u);
    }
}

} // namespace
