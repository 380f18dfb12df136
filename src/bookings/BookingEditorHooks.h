#pragma once

#include <functional>

class ViewBooking;

// The booking editor's actions that arrive with later work: until a hook is
// filled, its button or answer does nothing.
struct BookingEditorHooks {
    // "Save Changes", and Yes to the question on leaving with unsaved edits.
    std::function<void(ViewBooking&)> saveChanges;
};

BookingEditorHooks& bookingEditorHooks();
