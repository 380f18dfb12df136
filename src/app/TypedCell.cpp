#include "app/TypedCell.h"

#include "platform/Ui.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>

namespace
{

// The grid whose current cell's editor holds focus (the editor itself, or a
// part of it). A widget set into a cell for good is held by the grid as that
// cell's editor, so it counts too while its cell is the current one: the
// booking confirmation's rate lists, one set into each room's row. Nothing is
// typed into a list, and the grid keeps it: taking its cell only moves the
// focus off it to the grid, dropping it does the same, and a press on Cancel
// leaves the focus in it; the rate chosen stays as it is.
QAbstractItemView* gridTypedIn(QWidget* focus)
{
    for (QWidget* w = focus; w && !w->isWindow(); w = w->parentWidget()) {
        QWidget* viewport = w->parentWidget();
        auto* grid = viewport ? qobject_cast<QAbstractItemView*>(viewport->parentWidget()) : nullptr;
        if (grid && grid->viewport() == viewport) {
            const QModelIndex cell = grid->currentIndex();
            return cell.isValid() && grid->indexWidget(cell) == w ? grid : nullptr;
        }
    }
    return nullptr;
}

// Set on what leaves a window's typing behind.
const char* const leavesTyping = "deskvelLeavesTypingBehind";

bool leavesTypingBehindIt(const QObject* o)
{
    return o->property(leavesTyping).toBool();
}

// A button's own word on whether a point is on it (its hitButton, which
// takes the shape of each kind of button).
struct ButtonHit : QAbstractButton {
    static bool at(const QAbstractButton& button, const QPoint& point)
    {
        return (button.*(&ButtonHit::hitButton))(point);
    }
};

// The enabled button a press, double click or release of the left mouse
// button goes to.
QAbstractButton* leftButtonOn(QObject* receiver, QEvent* event)
{
    auto* button = qobject_cast<QAbstractButton*>(receiver);
    return button && button->isEnabled() && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton ? button
                                                                                                            : nullptr;
}

// What an event does to the cell being typed into in the window it goes to.
enum class ToCell { Nothing, Take, Drop, KeepThroughThePress };

ToCell whatBefore(QObject* receiver, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Shortcut:
        return leavesTypingBehindIt(receiver) ? ToCell::Drop : ToCell::Take;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (!leftButtonOn(receiver, event))
            return ToCell::Nothing;
        // A button that leaves the typing behind acts at the release, if the
        // person does not take the press back.
        return leavesTypingBehindIt(receiver) ? ToCell::KeepThroughThePress : ToCell::Take;
    case QEvent::MouseButtonRelease: {
        // The release that clicks the button: on it, while it is down.
        QAbstractButton* button = leftButtonOn(receiver, event);
        return button && leavesTypingBehindIt(button) && button->isDown()
                       && ButtonHit::at(*button, static_cast<QMouseEvent*>(event)->position().toPoint())
                   ? ToCell::Drop
                   : ToCell::Nothing;
    }
    case QEvent::Close: {
        auto* window = qobject_cast<QWidget*>(receiver);
        return window && window->isWindow() && leavesTypingBehindIt(window) ? ToCell::Drop : ToCell::Nothing;
    }
    default:
        return ToCell::Nothing;
    }
}

// Where the person types in the window the event acts in: a shortcut acts
// where the focus is, a click or a close in the window of the widget it goes
// to.
QWidget* typingFocus(QObject* receiver, QEvent* event)
{
    if (event->type() == QEvent::Shortcut)
        return QApplication::focusWidget();
    return static_cast<QWidget*>(receiver)->window()->focusWidget();
}

} // namespace

TypedCell::Delivery::Delivery(QObject* receiver, QEvent* event)
{
    const ToCell what = whatBefore(receiver, event);
    if (what == ToCell::Nothing)
        return;
    QAbstractItemView* grid = gridTypedIn(typingFocus(receiver, event));
    if (!grid)
        return;
    switch (what) {
    case ToCell::KeepThroughThePress: {
        // Qt gives a widget pressed the focus as it delivers the press, which
        // would take the cell; the button takes none by a click this once.
        auto* button = static_cast<QWidget*>(receiver);
        m_focusPolicy = button->focusPolicy();
        if (m_focusPolicy & Qt::ClickFocus) {
            m_pressed = button;
            button->setFocusPolicy(Qt::FocusPolicy(m_focusPolicy & ~Qt::ClickFocus));
        }
        return;
    }
    case ToCell::Drop: {
        // As Escape in the cell: the editor goes without a word of what it held.
        const QModelIndex cell = grid->currentIndex();
        emit grid->itemDelegateForIndex(cell)->closeEditor(grid->indexWidget(cell),
                                                           QAbstractItemDelegate::NoHint);
        return;
    }
    case ToCell::Take: {
        const QPointer<QObject> target(receiver);
        const int boxes = Ui::boxesShown();
        // The editor losing the focus is what takes its text into the cell (the
        // grid's delegate acts on it), as when the person leaves the cell.
        grid->setFocus(Qt::OtherFocusReason);
        // A window that what the cell's taking ran closed has no button to press.
        m_delivers = target && Ui::boxesShown() == boxes;
        return;
    }
    case ToCell::Nothing:
        return;
    }
}

TypedCell::Delivery::~Delivery()
{
    if (m_pressed)
        m_pressed->setFocusPolicy(m_focusPolicy);
}

void TypedCell::leavesTypingBehind(QWidget* widget)
{
    widget->setProperty(leavesTyping, true);
}
