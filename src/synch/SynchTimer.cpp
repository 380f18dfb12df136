#include "synch/SynchTimer.h"

#include "app/AppContext.h"
#include "app/Config.h"
#include "app/MlStringModule.h"
#include "platform/Clock.h"
#include "platform/DbDate.h"
#include "platform/Guarded.h"
#include "platform/Ui.h"
#include "records/BBSetup.h"
#include "records/DbLog.h"
#include "synch/EmergencySynch.h"
#include "synch/FullResend.h"
#include "synch/NewBookingsNotice.h"
#include "synch/SynchRun.h"
#include "synch/SynchTransport.h"

#include <QTimer>
#include <algorithm>
#include <limits>

namespace {

// Clears the flag on every way out.
class BusyGuard {
public:
    explicit BusyGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BusyGuard() { m_flag = false; }

private:
    bool& m_flag;
};

} // namespace

SynchTimer::SynchTimer(AppContext& main, Hooks hooks, QObject* parent)
    : QObject(parent), m_main(main), m_hooks(std::move(hooks))
{
}

SynchTimer::~SynchTimer() = default;

void SynchTimer::start()
{
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(intervalMs);
        connectGuarded(m_timer, &QTimer::timeout, this, &SynchTimer::tick);
    }
    m_timer->start();
}

qint64 SynchTimer::minutesSince(const QString& last)
{
    // A reading like the clock's, so the minutes between are the clock's.
    QDateTime then = DbDate::fromText(last);
    if (!then.isValid())
        then = DbDate::reading(QDateTime::fromString(last, QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    if (!then.isValid())
        return std::numeric_limits<int>::max();
    const qint64 nowMinute = Clock::now().toSecsSinceEpoch() / 60;
    const qint64 thenMinute = then.toSecsSinceEpoch() / 60;
    return nowMinute - thenMinute;
}

int SynchTimer::waitMinutes() const
{
    int minutes = minutesBetweenRuns;
    for (int i = 0; i < m_failedUnattended && minutes < maxBackOffMinutes; ++i)
        minutes *= 2;
    return std::min(minutes, maxBackOffMinutes);
}

void SynchTimer::tick()
{
    // A dialog over the main window, a run waiting for the service, or a
    // message of an earlier tick still open: nothing starts.
    if (m_busy || SynchTransport::exchangeInProgress())
        return;
    if (!m_hooks.mainWindowActive())
        return;
    {
        BusyGuard guard(m_busy);
        m_hooks.checkExpired();
    }
    // What another login's turn at the settings kept out of the file goes in
    // at the first tick that finds the turn free.
    storeKeptConfig();
    QString autoSynch = readConfig(QStringLiteral("AutoSynch"), QString());
    if (autoSynch.isEmpty()) {
        // "Y" all the same where the file cannot take it this tick.
        writeConfig(QStringLiteral("AutoSynch"), QStringLiteral("Y"), IfNotStored::Retry);
        autoSynch = QStringLiteral("Y");
    }
    if (autoSynch != QLatin1String("Y"))
        return;
    const QString last = readConfig(QStringLiteral("LastSynch"), DbDate::toText(Clock::now().addDays(-5)));
    if (minutesSince(last) >= waitMinutes())
        autoSynchIfChanged();
}

void SynchTimer::autoSynchIfChanged()
{
    if (!m_main.hasDB())
        return;
    if (journalHasRows(m_main.DB()))
        Synch(false);
}

void SynchTimer::Synch(bool manual)
{
    if (m_busy || !m_main.hasDB())
        return;
    BusyGuard guard(m_busy);
    Database& db = m_main.DB();

    SynchRun s;
    s.setDB(db);
    s.setBBID(m_main.BBID());
    s.setPassword(m_main.BBPwd());
    s.setPostBBSetup(false);
    BBSetup setup;
    if (setup.fetch(db)) {
        s.setLastUpdated(DbDate::toText(setup.LastUpdated));
        s.setSynchCounter(QString::number(setup.SynchCounter));
    }
    s.setIsLink(false);
    bool ok = false;
    if (manual) {
        s.setShowForm(true);
        ok = s.SynchData();
    } else {
        Ui::setHourglass(true);
        m_hooks.setSynchButtonEnabled(false);
        s.setShowForm(false);
        ok = s.SynchData();
        m_hooks.setSynchButtonEnabled(true);
        Ui::setHourglass(false);
        if (!s.stopped)
            m_failedUnattended = ok ? 0 : m_failedUnattended + 1;
    }
    if (!ok) {
        // Bookings written before the failure are in the diary: show them.
        if (s.NewData) {
            m_main.initCalendar();
            m_main.drawCalendar();
        }
        // A run dropped because the program is closing is no failure to tell.
        if (!manual && !s.stopped)
            Ui::msgBox(getString(2282, QStringLiteral("Failure in Auto Synchronisation. Try a manual synch to get the "
                                                      "error message.")),
                       MsgButtons::OK, MsgIcon::Critical,
                       getString(2283, QStringLiteral("Auto-Synchronisation Failed")));
        return;
    }
    if (s.NewData) {
        m_main.initCalendar();
        m_main.drawCalendar();
        if (manual)
            NewBookingsNotice::showNewBookings(db);
        db.execute(QStringLiteral("delete from newbooking"));
    }
    m_hooks.focusExit();
}

void SynchTimer::m2SynchFullClick()
{
    if (m_busy || !m_main.hasDB())
        return;
    EmergencySynch prompt;
    prompt.initialise(m_main);
    if (!prompt.GoodPassword())
        return;
    if (Ui::msgBox(QStringLiteral("Are you sure you want to synchronise your entire database?"), MsgButtons::YesNoDefaultNo,
                   MsgIcon::None, QStringLiteral("Synchronise entire database?")) != MsgAnswer::Yes)
        return;
    queueFullResend(m_main.DB());
    Synch(true);
}
