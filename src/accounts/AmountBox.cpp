#include "accounts/AmountBox.h"

#include "app/MlStringModule.h"
#include "app/NumericKeyFilter.h"
#include "app/WidgetHelpers.h"
#include "platform/Guarded.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>

AmountBox::AmountBox(QLineEdit* box) : QObject(box), m_box(box) {}

void AmountBox::install(QLineEdit* box)
{
    NumericKeyFilter::install(box, true);
    box->installEventFilter(new AmountBox(box));
}

void AmountBox::settle(QLineEdit* box)
{
    const std::optional<double> figure = typedAmountOf(box);
    showTypedAmount(box, figure.value_or(0));
}

bool AmountBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box) {
        if (event->type() == QEvent::FocusIn) {
            // A mouse click places the cursor after the focus event; select once that is done.
            QTimer::singleShot(0, m_box, &QLineEdit::selectAll);
        } else if (event->type() == QEvent::FocusOut) {
            runGuarded([this] { settle(m_box); });
        }
    }
    return QObject::eventFilter(watched, event);
}
