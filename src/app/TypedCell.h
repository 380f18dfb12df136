#pragma once

class QEvent;
class QObject;

// The cell of an editable grid being typed into is taken, as leaving it
// takes it, before its window acts on what the grid holds. Qt takes it when
// the focus leaves the cell's editor, so a click on a button that takes the
// focus does; a button's key (its shortcut) moves no focus, and a click on a
// button that takes none neither, so both would act on the grid without what
// was typed.
namespace TypedCell
{

// Runs before Qt delivers an event. For a shortcut, or a press of the left
// button on an enabled button, the focus leaves the cell being typed into in
// the window the event goes to for its grid first, which takes the cell.
// False when taking it put up a box (a value the cell refuses, told as
// leaving the cell tells it): the event is then not delivered, so the window
// does not act and the person reads the box first.
bool takeBefore(QObject* receiver, QEvent* event);

} // namespace TypedCell
