#pragma once

#include <functional>

class ViewBooking;

// The booking editor's actions that a caller may replace; by default they run
// the editor's own procedure.
struct BookingEditorHooks {
    // "Save Changes", and Yes to the question on leaving with unsaved edits.
    std::function<void(ViewBooking&)> saveChanges;
};

BookingEditorHooks& bookingEditorHooks();
