#pragma once

// Puts the booking search, the double-booking check, the cancellations list,
// the room swap and the source rename behind the main window's buttons and
// Tools entries; called once at start-up, before the main window.
void registerBookingTools();
