#pragma once

#include <QtGlobal>

class AppContext;
class QTableWidget;

// The list of a booking's rooms with their guests and occupancy; the booking
// editor switches to the room chosen there.
class ViewRooms
{
public:
    void initialise(AppContext& main, qint32 BBBookingID);
    // The key of the leg chosen (a row stands for a room and the leg on it as
    // listed); 0 when nothing was chosen.
    qint32 selectedLeg() const { return m_selectedLeg; }

private:
    void choose(const QTableWidget& grid, int row);

    qint32 m_selectedLeg = 0;
};
