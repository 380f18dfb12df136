#include "app/NumericKeyFilter.h"

#include "fields/qvLib.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

void NumericKeyFilter::install(QWidget* box, bool allowMinus)
{
    box->installEventFilter(new NumericKeyFilter(box, allowMinus));
}

bool NumericKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->text().isEmpty())
        return false;
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        // A shortcut, never typing (Alt with a letter no button has would
        // type the letter): the box takes its own (copy, paste, select all)
        // from the key without its text, and passes on the rest as before.
        QKeyEvent shortcut(key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                           key->nativeModifiers(), QString(), key->isAutoRepeat(), key->count());
        QCoreApplication::sendEvent(watched, &shortcut);
        event->setAccepted(shortcut.isAccepted());
        return true;
    }
    const char16_t code = key->text().at(0).unicode();
    // Return, Escape and Tab belong to the dialog (default and cancel buttons, focus).
    if (code < 0x20 || (m_allowMinus && code == u'-'))
        return false;
    // Codes beyond 16 bits' positive range are never digits: swallow them.
    const qint16 typed = code > 0x7FFF ? qint16(0) : static_cast<qint16>(code);
    return numericKeyFilter(typed) == 0;
}
