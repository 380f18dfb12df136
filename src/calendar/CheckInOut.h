#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

class AppContext;
class Database;
class dlgBookings;

// One booked room arriving or leaving on a day.
struct CheckInOutLine {
    qint32 BBRoomID = 0;
    qint32 BBBookingID = 0;
    QString RoomName;
    QString ClientName; // the client staying in the room, by formatClientName
};

// The booked rooms whose booking arrives (mode 1) or leaves (any other mode)
// on day, in the rooms' display order. A room without its client or room row is left out.
QList<CheckInOutLine> checkInOutLines(Database& db, qint16 mode, const QDate& day);

// Today's arrivals or departures; a double click opens the booking of a line
// and reads the list again when the booking editor has closed.
class CheckInOut
{
public:
    // The booking editor on one room of a booking; nothing opens while it is empty.
    std::function<void(qint32 roomID, qint32 bookingID)> viewBooking;

    void initialise(AppContext& main, qint16 mode);

private:
    // A double click on grid row row (0 is the heading row and does nothing).
    void gdBookings_DblClick(int row);
    void setupGrid();
    void fillBookings();

    AppContext* m_main = nullptr;
    dlgBookings* m_dialog = nullptr;
    qint16 m_mode = 1;
};
