#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

// Runs the event loop, as the program's windows do, until done() holds or
// the time is up; true when done() held. For what another process or a timer
// brings, never for measuring.
inline bool runEventsUntil(const std::function<bool()>& done, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.hasExpired(ms))
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// Runs the event loop for that long, whatever comes.
inline void runEventsFor(int ms)
{
    runEventsUntil([] { return false; }, ms);
}
