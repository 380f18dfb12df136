#include "bookings/BookingsMenu.h"

#include "bookings/ConfirmBooking.h"
#include "bookings/Provisional.h"
#include "bookings/ViewBooking.h"
#include "calendar/MainWindowSeams.h"
#include "calendar/frmMain.h"
#include "clients/ClientHooks.h"

void openBookingEditor(AppContext& main, qint32 BBRoomID, qint32 BBBookingID)
{
    ViewBooking editor;
    editor.initialise(main, BBRoomID, BBBookingID);
}

void registerBookings()
{
    MainWindowSeams& seams = mainWindowSeams();
    seams.confirmBooking = [](frmMain& main) { confirmBookingFromMain(main); };
    seams.viewBooking = [](frmMain& main, qint32 roomID, qint32 bookingID) {
        openBookingEditor(main, roomID, bookingID);
    };
    seams.checkExpired = [](frmMain& main) { Provisional().checkExpired(main, &main); };
    clientHooks().viewBooking = [](AppContext& main, qint32 roomID, qint32 bookingID) {
        openBookingEditor(main, roomID, bookingID);
    };
}
