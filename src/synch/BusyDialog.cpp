#include "synch/BusyDialog.h"

#include <QCloseEvent>

void BusyDialog::reject()
{
    if (!m_busy)
        QDialog::reject();
}

void BusyDialog::closeEvent(QCloseEvent* event)
{
    if (m_busy)
        event->ignore();
    else
        QDialog::closeEvent(event);
}
