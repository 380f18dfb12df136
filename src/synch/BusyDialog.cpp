/*
 * While busy, Escape (reject) and the close box both call stopWork instead of closing; when idle
 * they close as QDialog does.
 */
#include "synch/BusyDialog.h"

#include "platform/Guarded.h"

#include <QCloseEvent>

void BusyDialog::reject()
{
    if (!m_busy)
        QDialog::reject();
    else
        stopWork();
}

void BusyDialog::closeEvent(QCloseEvent* event)
{
    if (!m_busy) {
        QDialog::closeEvent(event);
        return;
    }
    // The window stays open until the work ends.
    event->ignore();
    stopWork();
}

void BusyDialog::stopWork()
{
    // Asked once: the work ends on its own from here.
    runGuarded([this] {
        if (const std::function<void()> stop = std::exchange(m_stop, {}))
            stop();
    });
}
