#pragma once

#include "app/UnreadRows.h"
#include "calendar/OccupancyFigures.h"

#include <QHash>
#include <QList>

class AppContext;
class dlgOccupancy;

// The occupancy calculator (Tools, Occupancy): chosen rooms over a range of
// nights, by beds or by rooms; the arrows change the capacity shown by hand.
class Occupancy
{
public:
    void initialise(AppContext& main);

private:
    void cmdCalc_Click();
    void cmdCalc2_Click();
    void udBeds_DownClick();
    void udBeds_UpClick();
    void loadRooms();
    void calculate();
    void showPercent(qint64 capacity, qint64 sold);
    QList<qint32> collectSelectedRooms() const;
    qint64 countNights() const;

    AppContext* m_main = nullptr;
    dlgOccupancy* m_dialog = nullptr;
    QHash<qint32, RoomCapacity> m_capacity;
    bool m_byBeds = true;
    UnreadRows m_unread{UnreadRows::Shown::AsZero};
};
