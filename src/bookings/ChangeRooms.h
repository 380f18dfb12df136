#pragma once

#include <QDate>
#include <QString>

class AppContext;
class QComboBox;

// Offers the rooms a leg may move to for its stay; writes nothing. The
// booking editor stores the move with its next save.
class ChangeRooms
{
public:
    void initialise(AppContext& main, const QString& roomName, qint32 BBBookingID, qint32 BBRoomID,
                    const QDate& arrival, const QDate& leaving);
    // The chosen room; the room passed in when nothing was chosen.
    qint32 NewBBRoomid = 0;
    // True only when the user chose a room with OK.
    bool Chosen = false;

private:
    void getOtherBookingRooms(qint32 BBBookingID, qint32 BBRoomID, QComboBox& list);

    AppContext* m_main = nullptr;
};
