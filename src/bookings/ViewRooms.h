#pragma once

#include <QtGlobal>

class AppContext;

// The list of a booking's rooms with their guests and occupancy; the booking
// editor switches to the room chosen there.
class ViewRooms
{
public:
    void initialise(AppContext& main, qint32 BBBookingID, qint32 BBRoomID);
    // The room chosen; the room passed in when nothing was chosen.
    qint32 selectedRoomid() const { return m_selected; }

private:
    qint32 m_selected = 0;
};
