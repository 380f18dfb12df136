#include "app/TypedCell.h"

#include "platform/Ui.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>

namespace
{

// The grid whose current cell's editor holds focus (the editor itself, or a
// part of it).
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

// Where the person types in the window the event acts in, when the event is
// one that makes a window act.
QWidget* typingFocus(QObject* receiver, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Shortcut:
        return QApplication::focusWidget();
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* button = qobject_cast<QAbstractButton*>(receiver);
        if (!button || !button->isEnabled() || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return nullptr;
        return button->window()->focusWidget();
    }
    case QEvent::Close: {
        auto* window = qobject_cast<QWidget*>(receiver);
        return window && window->isWindow() && window->property(leavesTyping).toBool() ? window->focusWidget()
                                                                                         : nullptr;
    }
    default:
        return nullptr;
    }
}

} // namespace

bool TypedCell::takeBefore(QObject* receiver, QEvent* event)
{
    QAbstractItemView* grid = gridTypedIn(typingFocus(receiver, event));
    if (!grid)
        return true;
    if (receiver->property(leavesTyping).toBool()) {
        // As Escape in the cell: the editor goes without a word of what it held.
        const QModelIndex cell = grid->currentIndex();
        emit grid->itemDelegateForIndex(cell)->closeEditor(grid->indexWidget(cell),
                                                           QAbstractItemDelegate::NoHint);
        return true;
    }
    const QPointer<QObject> target(receiver);
    const int boxes = Ui::boxesShown();
    // The editor losing the focus is what takes its text into the cell (the
    // grid's delegate acts on it), as when the person leaves the cell.
    grid->setFocus(Qt::OtherFocusReason);
    // A window that what the cell's taking ran closed has no button to press.
    return target && Ui::boxesShown() == boxes;
}

void TypedCell::leavesTypingBehind(QWidget* widget)
{
    widget->setProperty(leavesTyping, true);
}
