#pragma once

#include "app/UnreadRows.h"

#include <QDate>
#include <QString>

class AppContext;
class dlgAddRoom;

// Adds one more room (leg) to a booking for the booking's whole stay: the
// guest row, a price for every night, the calendar cells and an audit line,
// in one write-locked transaction that first finds the booking as the editor
// showed it and the room still free. The booking editor reads the results
// afterwards.
class AddRoom
{
public:
    void initialise(AppContext& main, qint32 BBBookingID, qint32 BBRateSheetID, qint32 currentRoomID,
                    const QString& status, qint32 madeBy, const QDate& arrival, const QDate& leaving);

    bool RoomAdded = false;
    // An add was refused (the booking changed, or the room taken, on another PC).
    bool Refused = false;
    qint32 NewBBRoomid = 0;
    qint32 BBGuestID = 0;
    qint32 BBClientID = 0;
    qint32 BBRateID = 0;
    qint16 NoAdults = 0;
    qint16 Child1 = 0;
    qint16 Child2 = 0;
    QString FullName;
    QString ShortName;

private:
    void roomChosen();
    void changeClient();
    void ok();

    AppContext* m_main = nullptr;
    dlgAddRoom* m_window = nullptr;
    UnreadRows m_unread;  // the rates of the rooms chosen
    qint32 m_bookingID = 0;
    qint32 m_rateSheetID = 0;
    qint32 m_currentRoomID = 0;
    QString m_status;
    QDate m_arrival;
    QDate m_leaving;
};
