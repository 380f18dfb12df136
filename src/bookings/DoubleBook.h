#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>

class AppContext;
class dlgDoubleBook;

// Rooms booked twice for one night: found at start-up (silently), from the
// Tools menu and when the cancellations list closes, and listed for repair.
// Leaving the list with Exit, or a listed booking that cannot be read, ends
// the program through the quit hook (the main window's own way out, which
// closes the database); the caller then finds NoDupes false.
class DoubleBook {
public:
    using QuitHook = std::function<void()>;

    // One listed booking, in the grid's column order.
    struct Listed {
        qint32 BBBookingID = 0;
        QString type;
        QString name;
        QDateTime arrival;
        QDateTime departure;
        QString roomName;
        qint32 BBRoomID = 0;
    };

    // Runs one check; silent: nothing is said when the database is clean.
    // Without a quit hook the context's database is closed instead.
    void initialise(AppContext& main, bool silent, QuitHook quit = {});

    // False from the start of initialise until it returns normally.
    bool NoDupes = false;

    // The scan: true when at least one booking was listed. A booking that
    // cannot be read ends the program (see above) and gives false.
    bool findDoubleBookings();
    const QList<Listed>& doubleBookings() const { return m_list; }
    // True once the quit hook has run.
    bool ended() const { return m_ended; }

private:
    // List window handlers.
    void gdDouble_DblClick(int row);
    void cmdRefresh_Click();
    void cmdExit_Click();
    // Lists the booking once; false when it cannot be read (no booking with
    // a booker on file).
    bool addDoubleBooking(qint32 BBBookingID, qint32 BBRoomID);
    void setupGrid();
    void fillGrid();
    void reportNoDoubleBookings();
    void quit();

    AppContext* m_main = nullptr;
    QuitHook m_quit;
    QList<Listed> m_list;
    QSet<qint32> m_listed;
    dlgDoubleBook* m_window = nullptr;
    bool m_ended = false;
};
