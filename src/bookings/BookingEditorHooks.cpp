#include "bookings/BookingEditorHooks.h"

BookingEditorHooks& bookingEditorHooks()
{
    static BookingEditorHooks hooks;
    return hooks;
}
