/*
 * Finds the booked rooms that arrive or leave on a day, and shows today's list in a modal grid.
 * checkInOutLines joins booking, guest, client and room for that day and turns each row into a
 * CheckInOutLine. CheckInOut::initialise keeps the context and mode, wires the dialog, fills the
 * grid and runs it. Two hidden columns carry the room and booking IDs. A double click reads them
 * back, hands them to viewBooking, then refills the grid.
 */
#include "calendar/CheckInOut.h"

#include "app/AppContext.h"
#include "app/WidgetHelpers.h"
#include "calendar/dlgBookings.h"
#include "fields/qvLib.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Guarded.h"
#include "platform/Ui.h"
#include "records/Room.h"

#include <QPushButton>
#include <QTableWidget>

QList<CheckInOutLine> checkInOutLines(Database& db, qint16 mode, const QDate& day)
{
    // The booking's own arrival or departure day decides; a stored time of day does not move it.
    const QString dayColumn = mode == 1 ? QStringLiteral("b.fromdate") : QStringLiteral("b.todate");
    // The half-open range [day, day+1) matches any stored value on that day, including one with an
    // afternoon time. %1 is used twice. %2 is the rooms' display order, and room ID then booking
    // ID keep ties in a fixed order.
    Recordset rs = db.query(
        QStringLiteral("select g.bbroomid, b.bbbookingid, c.title, c.firstname, c.surname, c.company, r.roomname "
                       "from booking b join guest g on b.bbbookingid = g.bbbookingid "
                       "join client c on g.bbclientid = c.bbclientid join room r on g.bbroomid = r.bbroomid "
                       "where %1 >= ? and %1 < ? order by %2, r.bbroomid, b.bbbookingid")
            .arg(dayColumn, Room::placedOrderSql(QStringLiteral("r.orderby"))),
        {sqlDate(day), sqlDate(day.addDays(1))});
    QList<CheckInOutLine> lines;
    for (; !rs.eof(); rs.moveNext()) {
        CheckInOutLine l;
        l.BBRoomID = qint32(rs.getInt(QStringLiteral("bbroomid")));
        l.BBBookingID = qint32(rs.getInt(QStringLiteral("bbbookingid")));
        l.RoomName = fieldText(rs, QStringLiteral("roomname"));
        l.ClientName =
            formatClientName(fieldText(rs, QStringLiteral("title")), fieldText(rs, QStringLiteral("firstname")),
                             fieldText(rs, QStringLiteral("surname")), fieldText(rs, QStringLiteral("company")));
        lines.append(l);
    }
    return lines;
}

void CheckInOut::initialise(AppContext& main, qint16 mode)
{
    m_main = &main;
    m_mode = mode;
    dlgBookings dialog;
    // m_dialog points at this stack dialog and is cleared once runModal returns, so the handlers
    // use it only while the modal loop runs.
    m_dialog = &dialog;
    QObject::connect(dialog.cmdExit, &QPushButton::clicked, &dialog, &QDialog::reject);
    connectGuarded(dialog.gdBookings, &QTableWidget::cellDoubleClicked, &dialog,
                   [this](int row, int) { gdBookings_DblClick(row + 1); });
    dialog.setWindowTitle(mode == 1 ? QStringLiteral("Check-Ins") : QStringLiteral("Check-Outs"));
    // The columns must exist before fillBookings appends rows.
    setupGrid();
    fillBookings();
    Ui::runModal(dialog);
    m_dialog = nullptr;
}

void CheckInOut::setupGrid()
{
    // Width 0 hides the ID columns that a double click reads back.
    setupListGrid(m_dialog->gdBookings, {QString(), QString(), QStringLiteral("Room"), QStringLiteral("Client")},
                  {0, 0, 3000, 4000});
}

void CheckInOut::fillBookings()
{
    QTableWidget* grid = m_dialog->gdBookings;
    const SuspendRedraw redraw(grid);
    clearListGrid(grid);
    for (const CheckInOutLine& l : checkInOutLines(m_main->DB(), m_mode, Clock::today()))
        appendListRow(grid, {QString::number(l.BBRoomID), QString::number(l.BBBookingID), l.RoomName, l.ClientName},
                      {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft});
    // Leaves no line current after a refill.
    grid->setCurrentCell(-1, -1);
}

void CheckInOut::gdBookings_DblClick(int row)
{
    QTableWidget* grid = m_dialog->gdBookings;
    // With 3 rows, only 1 to 3 pass.
    if (row < 1 || row > grid->rowCount())
        return;
    const qint32 roomID = cellText(grid, row - 1, 0).toInt();
    const qint32 bookingID = cellText(grid, row - 1, 1).toInt();
    // With no editor set, nothing opens, but the list is still read again.
    if (viewBooking)
        viewBooking(roomID, bookingID);
    // Reads the list again after the editor so that changed bookings show.
    fillBookings();
}
