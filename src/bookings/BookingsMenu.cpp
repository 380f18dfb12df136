/*
 * Builds a local ViewBooking and hands it the room and the booking; initialise does all the rest.
 */
#include "bookings/BookingsMenu.h"

#include "bookings/ViewBooking.h"

void openBookingEditor(AppContext& main, qint32 BBRoomID, qint32 BBBookingID)
{
    ViewBooking editor;
    editor.initialise(main, BBRoomID, BBBookingID);
}
