/*
 * Holds one shared hooks object whose saveChanges runs the editor's cmdSave_Click by default.
 */
#include "bookings/BookingEditorHooks.h"

#include "bookings/ViewBooking.h"

BookingEditorHooks& bookingEditorHooks()
{
    static BookingEditorHooks hooks{[](ViewBooking& editor) { editor.cmdSave_Click(); }};
    return hooks;
}
