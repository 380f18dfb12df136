#include "app/ActivationFocus.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <utility>

bool ActivationFocus::due(bool nowActive)
{
    if (nowActive)
        return std::exchange(m_due, false);
    // Qt has made the window the person went to the active one already; none
    // when it is another program's.
    QWidget* to = QApplication::activeWindow();
    m_due = to && !qobject_cast<QMessageBox*>(to) && !qobject_cast<QInputDialog*>(to);
    return false;
}
