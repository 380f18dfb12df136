#pragma once

#include <QtGlobal>

class AppContext;

// The booking editor on one room of a booking, from wherever it is opened.
void openBookingEditor(AppContext& main, qint32 BBRoomID, qint32 BBBookingID);

// Puts the bookings behind the main window's Book button, its double click
// on a booking, the View button, the timer's reminder check and the client
// history's booking list; called once at start-up, before the main window.
void registerBookings();
