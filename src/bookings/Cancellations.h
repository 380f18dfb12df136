#pragma once

#include "app/RowAsRead.h"
#include "app/UnreadRows.h"
#include "bookings/DoubleBook.h"

#include <QHash>
#include <QString>
#include <QVariant>

class AppContext;
struct RestoredNights;
class Database;
class dlgCancellations;

// The cancelled rooms, newest first, narrowed by the guest's surname; a
// double-click restores one, with its booking header when that is gone too.
// Leaving with Exit runs the silent double-booking check, since a restore
// checks no availability.
class Cancellations {
public:
    // quit is handed to the double-booking check (see DoubleBook).
    void initialise(AppContext& main, DoubleBook::QuitHook quit = {});

    // At most this many rows are listed.
    static constexpr int maxRows = 2000;

private:
    void fillCancellations();
    // Asks, then restores the room of that grid row.
    void gdBookings_DblClick(int row);
    void restoreCancelled(int row);
    // "Restored", and what became of the room's nights that had no price.
    void tellRestored(const QString& roomName, const RestoredNights& nights) const;
    void warnOtherRooms(qint32 BBBookingID);
    void setupGrid();

    AppContext* m_main = nullptr;
    dlgCancellations* m_window = nullptr;
    // Under the restore's lock: the copy, and the stay it comes back for, as listed.
    void requireAsListed(Database& db, qint32 guestID, qint32 bookingID) const;

    // Each listed cancelled copy as the list shows it (room, booking, guest,
    // when cancelled), with the stay shown, by its leg's key.
    struct Listed {
        RowAsRead copy;
        QVariant arrival;
        QVariant leaving;
    };
    QHash<qint32, Listed> m_listed;
    // The rows of the list not read in full, each told once while the window is open.
    UnreadRows m_unread;
};
