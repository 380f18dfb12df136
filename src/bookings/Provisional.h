#pragma once

#include <QtGlobal>

class AppContext;
class QWidget;

// The reminder of provisional bookings whose reserve-until time has passed:
// each is asked about in turn; Yes opens it in the booking editor, No puts the
// reminder off by four hours. The main window's timer runs it.
class Provisional
{
public:
    // window: the main window, raised from minimised before asking (may be null).
    void checkExpired(AppContext& main, QWidget* window = nullptr);
    void viewBooking(qint32 BBBookingID);

    // True while a check is asking or its editor is open: a timer tick then
    // does not ask again on top of it.
    static bool running();

private:
    AppContext* m_main = nullptr;
};
