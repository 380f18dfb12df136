#pragma once

// When a window's own "as it becomes active" focus (the booking notes, a name
// box) is due: the first time the window becomes active, and when the person
// comes back to it from another window of this program (one it opened). Not
// when a message or input box closes, which may have sent the person to a box
// of its own, nor when the person comes back from another program: there the
// focus stays where it was, or where the click that brought the window back
// landed.
class ActivationFocus
{
public:
    // Told every change of the window's activation; true when the window has
    // just become active and its focus is due.
    bool due(bool nowActive);

private:
    bool m_due = true;
};
