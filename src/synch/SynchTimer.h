#pragma once

#include "app/Hook.h"

#include <QObject>
#include <QString>
#include <functional>

class AppContext;
class QTimer;

// The main window's synchronisation entries and its 10-second tick: the
// reminder of expired provisional bookings and the unattended run while
// changes wait in the journal. The main window owns one and supplies the
// calls below; nothing here touches its widgets directly. The calendar is
// emptied and redrawn through the context, as every dialog does it.
class SynchTimer : public QObject {
    Q_OBJECT
public:
    // Each one is called, never passed over: a timer built without one fails
    // naming it.
    struct Hooks {
        // True while the main window is the program's active window.
        Hook<bool()> mainWindowActive{"SynchTimer::Hooks::mainWindowActive"};
        // Provisional.checkExpired(main window).
        Hook<void()> checkExpired{"SynchTimer::Hooks::checkExpired"};
        // Enables or disables cmdSynch.
        Hook<void(bool)> setSynchButtonEnabled{"SynchTimer::Hooks::setSynchButtonEnabled"};
        Hook<void()> focusExit{"SynchTimer::Hooks::focusExit"};  // cmdExit
    };

    static constexpr int intervalMs = 10000;
    static constexpr int minutesBetweenRuns = 5;
    // Unattended runs that keep failing wait longer each time, up to this.
    static constexpr int maxBackOffMinutes = 60;

    SynchTimer(AppContext& main, Hooks hooks, QObject* parent = nullptr);
    ~SynchTimer() override;

    // Starts the 10-second timer (for the life of the main window).
    void start();

    // One tick of the timer.
    void tick();
    // One run: manual shows the progress window and the new-bookings notice.
    void Synch(bool manual);
    // An unattended run when the journal has rows.
    void autoSynchIfChanged();

    // Menu Synchronisation, Emergency Synch: the full re-send.
    void m2SynchFullClick();

    // A run or a message of a tick is in progress: ticks start nothing then.
    bool busy() const { return m_busy; }
    // Minutes the next unattended run waits after the last run started.
    int waitMinutes() const;

private:
    // Whole minutes from last to now (minute boundaries crossed); a value
    // that is not a date counts as long ago.
    static qint64 minutesSince(const QString& last);

    AppContext& m_main;
    Hooks m_hooks;
    QTimer* m_timer = nullptr;
    bool m_busy = false;
    int m_failedUnattended = 0;
};
