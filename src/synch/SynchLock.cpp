#include "synch/SynchLock.h"

#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/DbDate.h"

bool SynchLock::acquireLock(Database& db)
{
    const QDateTime now = Clock::now();
    // Stale rows go first, in their own statement: a fresh row is never removed.
    db.execute(QStringLiteral("delete from synchlock where locktime < ?"), {now.addSecs(-staleMinutes * 60)});
    db.execute(QStringLiteral("insert into synchlock (locktime) select ? where not exists (select 1 from synchlock)"),
               {now});
    if (db.changes() != 1)
        return false;
    m_held = now;
    return true;
}

bool SynchLock::refresh(Database& db, int keptSeconds)
{
    if (!held())
        return false;
    const QDateTime now = Clock::now();
    // Nobody can take over a lock this young (that needs five minutes).
    if (m_held <= now && m_held.secsTo(now) < keptSeconds)
        return true;
    db.execute(QStringLiteral("update synchlock set locktime = ? where locktime = ?"), {now, m_held});
    if (db.changes() == 0) {
        m_held = QDateTime();
        return false;
    }
    // Written inside a transaction that then rolls back (a reply that could
    // not be stored), the row keeps its earlier time, and so must this object:
    // the release finds the row by its time.
    db.onRollback([this, before = m_held] { m_held = before; });
    m_held = now;
    return true;
}

void SynchLock::releaseLock(Database& db)
{
    if (!held())
        return;
    db.execute(QStringLiteral("delete from synchlock where locktime = ?"), {m_held});
    m_held = QDateTime();
}

void SynchLock::clearLock(Database& db)
{
    db.execute(QStringLiteral("delete from synchlock"));
}
