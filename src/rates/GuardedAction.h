#pragma once

#include "platform/Ui.h"

#include <QString>
#include <exception>

// Runs a button's or list's action; a failure (a database error, broken rate
// data) is shown to the user instead of escaping the event loop, and the
// window stays open as it was left.
template <typename Action> void guardedAction(const QString& title, Action&& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        Ui::setHourglass(false);
        Ui::msgBox(QString::fromStdString(e.what()), MsgButtons::OK, MsgIcon::Critical, title);
    }
}
