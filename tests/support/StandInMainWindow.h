#pragma once

#include "app/AppContext.h"

#include <QString>
#include <functional>

// A context standing in for the main window, for code that needs one (the
// log-in, the dialogs that redraw the calendar): it keeps what the window
// would show and counts the calendar's redraws, for the test to read. A bare
// AppContext throws NoMainWindow instead.
class StandInMainWindow : public AppContext {
public:
    void drawCalendar() override
    {
        ++draws;
        if (onDraw)
            onDraw();
    }
    void showUserName(const QString& name) override { shownUserName = name; }
    void setChangeUserVisible(bool visible) override { changeUserVisible = visible; }

    int draws = 0;
    std::function<void()> onDraw;
    QString shownUserName;
    // The button is there until a log-in finds no users.
    bool changeUserVisible = true;
    QString caption;
    // The notices of the last telling.
    QStringList notices;

protected:
    void setCaption(const QString& text) override { caption = text; }
    void showNotices(const QStringList& told) override { notices = told; }
};
