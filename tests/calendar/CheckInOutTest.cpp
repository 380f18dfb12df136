/*
 * Tests the check-in and check-out list on top of ToolsTest. checkInOutLines is checked for its
 * arrivals and departures on 15 January, and the CheckInOut dialog for its caption, hidden key
 * columns and double-click handling. The fixture adds three rooms whose display order differs from
 * their keys, plus two clients. listed renders each line as "room/booking name: client", so whole
 * lists compare in one assertion. The dialog tests script dlgBookings with ScriptedUi before
 * calling initialise, and the scripted checks run while that call shows the dialog.
 */
#include "ToolsFixture.h"

#include "app/WidgetHelpers.h"
#include "calendar/CheckInOut.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableWidget>

namespace
{

// Today is 2024-01-15. Rooms in display order Blue, Green, Red (keys 3, 1, 2).
class CheckInOutTest : public ToolsTest
{
protected:
    CheckInOutTest()
    {
        addRoom(1, QStringLiteral("Green"), 0, 2);
        addRoom(2, QStringLiteral("Red"), 0, 3);
        // The last addRoom argument matches the display order Blue, Green, Red, so Blue (key 3)
        // lists first.
        addRoom(3, QStringLiteral("Blue"), 0, 1);
        ann = addClient(QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("Mrs"));
        bob = addClient(QStringLiteral("Bob"), QStringLiteral("Ruiz"));
    }

    QStringList listed(qint16 mode)
    {
        QStringList out;
        for (const CheckInOutLine& l : checkInOutLines(db(), mode, QDate(2024, 1, 15)))
            out << QStringLiteral("%1/%2 %3: %4").arg(l.BBRoomID).arg(l.BBBookingID).arg(l.RoomName, l.ClientName);
        return out;
    }

    qint32 ann = 0;
    qint32 bob = 0;
};

TEST_F(CheckInOutTest, ArrivalsAndDeparturesOfTheDayByRoomOrder)
{
    // One booking across three rooms gives one line per room. The lines are ordered by room
    // display order, not by the order the guests were added.
    const qint32 three = addBooking(QDate(2024, 1, 15), 2, {{2, ann}, {1, bob}, {3, ann}});
    const qint32 leaving = addBooking(QDate(2024, 1, 14), 1, {{1, bob}});
    addBooking(QDate(2024, 1, 16), 1, {{2, ann}});  // tomorrow
    addBooking(QDate(2024, 1, 15), 1, {{2, 999}});  // no client row
    addBooking(QDate(2024, 1, 15), 1, {{42, ann}}); // no room row

    const QString a = QString::number(three);
    // Ann's lines carry her title "Mrs", and Bob has no title, so his name has no leading word.
    EXPECT_EQ(listed(1), (QStringList{QStringLiteral("3/%1 Blue: Mrs Ann Lee").arg(a),
                                      QStringLiteral("1/%1 Green: Bob Ruiz").arg(a),
                                      QStringLiteral("2/%1 Red: Mrs Ann Lee").arg(a)}));
    // The one-night booking from 14 January ends today, so it is the only departure, and the
    // three-room booking that starts today is not listed.
    EXPECT_EQ(listed(2), QStringList{QStringLiteral("1/%1 Green: Bob Ruiz").arg(leaving)});
    EXPECT_EQ(listed(7), listed(2)); // any mode but 1 lists departures
}

TEST_F(CheckInOutTest, DoubleClickOpensTheBookingAndReadsTheListAgain)
{
    const qint32 booking = addBooking(QDate(2024, 1, 15), 2, {{2, ann}});
    QList<std::pair<qint32, qint32>> opened;
    CheckInOut list;
    list.viewBooking = [&](qint32 room, qint32 b) {
        opened.append({room, b});
        // Deleting the guests here lets the test see the grid read again after the editor returns,
        // because its row count then drops to 0.
        db().execute(QStringLiteral("delete from guest where bbbookingid = ?"), {b}); // cancelled in the editor
    };
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgBookings"), [&](QDialog& d) {
        auto* gdBookings = namedChild<QTableWidget>(d, "gdBookings");
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Check-Ins"));
        EXPECT_EQ(gdBookings->rowCount(), 1);
        EXPECT_TRUE(gdBookings->isColumnHidden(0));
        EXPECT_TRUE(gdBookings->isColumnHidden(1));
        EXPECT_EQ(cellText(gdBookings, 0, 3), QStringLiteral("Mrs Ann Lee"));
        // A double click on the heading row opens nothing.
        QHeaderView* heading = gdBookings->horizontalHeader();
        // The point is the middle of the third column's heading, in the header viewport's
        // coordinates.
        const QPoint room(heading->sectionViewportPosition(2) + heading->sectionSize(2) / 2, heading->height() / 2);
        QMouseEvent twice(QEvent::MouseButtonDblClick, room, heading->viewport()->mapToGlobal(room), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(heading->viewport(), &twice);
        EXPECT_TRUE(opened.isEmpty());
        // Emitting the signal stands in for a double click on row 0, which opens room 2 with the
        // booking's key.
        emit gdBookings->cellDoubleClicked(0, 2);
        EXPECT_EQ(gdBookings->rowCount(), 0);
        namedChild<QPushButton>(d, "cmdExit")->click();
        return d.result();
    });
    // Mode 1 gives arrivals and the "Check-Ins" caption, and the scripted checks above run during
    // this call.
    list.initialise(main, 1);
    EXPECT_EQ(opened, (QList<std::pair<qint32, qint32>>{{2, booking}}));
}

TEST_F(CheckInOutTest, DeparturesWindowIsCaptioned)
{
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgBookings"), [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Check-Outs"));
        return int(QDialog::Rejected);
    });
    // Mode 2 gives departures, so the window is captioned "Check-Outs".
    CheckInOut().initialise(main, 2);
}

} // namespace
