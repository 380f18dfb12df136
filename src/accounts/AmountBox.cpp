#include "accounts/AmountBox.h"

#include "app/MlStringModule.h"
#include "app/NumericKeyFilter.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>

AmountBox::AmountBox(QLineEdit* box) : QObject(box), m_box(box) {}

void AmountBox::install(QLineEdit* box)
{
    NumericKeyFilter::install(box, true);
    box->installEventFilter(new AmountBox(box));
}

QString AmountBox::reformat(const QString& text)
{
    return formatTypedAmount(readTypedAmount(text));
}

bool AmountBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box) {
        if (event->type() == QEvent::FocusIn) {
            // A mouse click places the cursor after the focus event; select once that is done.
            QTimer::singleShot(0, m_box, [box = m_box] { box->selectAll(); });
        } else if (event->type() == QEvent::FocusOut) {
            m_box->setText(reformat(m_box->text()));
        }
    }
    return QObject::eventFilter(watched, event);
}
