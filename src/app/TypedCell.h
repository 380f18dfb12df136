#pragma once

class QEvent;
class QObject;
class QWidget;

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
// does not act and the person reads the box first. For a button or window
// marked by leavesTypingBehind, the cell's typing is dropped instead.
bool takeBefore(QObject* receiver, QEvent* event);

// Marks a button that throws the window's work away (Cancel), or a window
// whose closing does: pressed (by its key or a click) or closed, the cell
// being typed into is dropped as Escape drops it, and nothing is told.
void leavesTypingBehind(QWidget* widget);

} // namespace TypedCell
