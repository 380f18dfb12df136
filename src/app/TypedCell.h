#pragma once

#include <QPointer>
#include <Qt>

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

// Stands around the delivery of one event: the application object makes one
// before Qt delivers the event, and lets it go once Qt has. For a shortcut,
// or a press of the left button on an enabled button, the focus leaves the
// cell being typed into in the window the event goes to for its grid first,
// which takes the cell. delivers() is false when taking it put up a box (a
// value the cell refuses, told as leaving the cell tells it): the event is
// then not delivered, so the window does not act and the person reads the
// box first.
//
// A button marked by leavesTypingBehind drops the cell's typing instead, and
// only as it acts: by its key, or at the release that clicks it (the release
// landing on the button while it is down). Its press leaves the cell as it is
// and, for that one delivery, keeps Qt from giving the button the focus, so
// the cell's editor keeps it: a press taken back (the pointer slid off the
// button before the release) leaves the window exactly as it was. A marked
// window drops the typing as it closes.
class Delivery
{
public:
    Delivery(QObject* receiver, QEvent* event);
    ~Delivery();
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;

    bool delivers() const { return m_delivers; }

private:
    bool m_delivers = true;
    // A marked button pressed while a cell is typed into, which takes no
    // focus by a click until the press is delivered, and its own focus policy.
    QPointer<QWidget> m_pressed;
    Qt::FocusPolicy m_focusPolicy = Qt::NoFocus;
};

// Marks a button that throws the window's work away (Cancel), or a window
// whose closing does: as it acts (pressed by its key, clicked, or the window
// closed), the cell being typed into is dropped as Escape drops it, and
// nothing is told.
void leavesTypingBehind(QWidget* widget);

} // namespace TypedCell
