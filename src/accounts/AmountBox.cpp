/*
 * Gives a line edit its amount behaviour: install adds the numeric key filter and select-all on
 * focus, plus an AmountBox parented to the box, so it is deleted with the box; on a real focus
 * out, settle rewrites the text.
 */
#include "accounts/AmountBox.h"

#include "app/MlStringModule.h"
#include "app/NumericKeyFilter.h"
#include "app/WidgetHelpers.h"
#include "platform/Guarded.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

AmountBox::AmountBox(QLineEdit* box) : QObject(box), m_box(box) {}

void AmountBox::install(QLineEdit* box)
{
    NumericKeyFilter::install(box, true);
    SelectAllOnFocus::install(box);
    box->installEventFilter(new AmountBox(box));
}

void AmountBox::settle(QLineEdit* box)
{
    // Text that holds no figure counts as 0, so it is shown as a zero amount.
    const std::optional<double> figure = typedAmountOf(box);
    showTypedAmount(box, figure.value_or(0));
}

bool AmountBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box && event->type() == QEvent::FocusOut
        && focusLeaves(m_box, static_cast<QFocusEvent*>(event)))
        runGuarded([this] { settle(m_box); });
    return QObject::eventFilter(watched, event);
}
