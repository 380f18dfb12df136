#pragma once

#include <QtGlobal>

class AppContext;

// The booking editor on one room of a booking, from wherever it is opened.
void openBookingEditor(AppContext& main, qint32 BBRoomID, qint32 BBBookingID);
