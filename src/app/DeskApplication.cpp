#include "app/DeskApplication.h"

#include "platform/Ui.h"

#include <QtDebug>

namespace {
bool g_reporting = false;
} // namespace

DeskApplication::DeskApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool DeskApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        reportError(e);
    }
    return false;
}

void reportError(const std::exception& error)
{
    const QString text = QString::fromUtf8(error.what());
    // A timer that keeps failing while the message is open must not stack
    // one box on another.
    if (g_reporting) {
        qWarning().noquote() << "Error while an error message was open:" << text;
        return;
    }
    g_reporting = true;
    try {
        Ui::setHourglass(false);
        Ui::msgBox(text, MsgButtons::OK, MsgIcon::Critical, QApplication::applicationDisplayName());
    } catch (...) {
        g_reporting = false;
        throw;
    }
    g_reporting = false;
}
