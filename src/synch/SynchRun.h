#pragma once

#include "synch/Synch.h"

#include <QString>
#include <functional>

class Database;
class SynchMerge;
class SynchLock;

// One synchronisation run: the lock, the setup request, then "pcsynch" cycles
// until nothing is left to send. Made anew for every run; the caller sets what
// it needs, calls SynchData and reads NewData.
class SynchRun : public Synch {
public:
    SynchRun();
    ~SynchRun() override;

    // A booking from the service was written (also when the run failed later).
    bool NewData = false;

    // True when the run succeeded or another PC holds the lock; false when the
    // setup request or a cycle failed, or the person closed the window unstarted.
    bool SynchData();
    void Synchronise() override;
    // The whole file, one character per byte; empty when it cannot be read.
    static QString ReadTextFile(const QString& path);

    void setDB(Database& db) { m_db = &db; }
    void setBBID(qint32 bbid) { establishmentId = bbid; }
    void setPassword(const QString& password) { accountPassword = password; }
    void setSynchCounter(const QString& text) { m_synchCounter = text; }
    void setLastUpdated(const QString& text) { m_lastUpdated = text; }
    void setIsLink(bool isLink) { m_isLink = isLink; }
    void setShowForm(bool show) { showForm = show; }
    void setPostBBSetup(bool post) { m_postBBSetup = post; }
    // Runs after a successful setup request when postBBSetup is set.
    void setMainFormForSetupSynch(std::function<void()> reloadSetup) { m_reloadSetup = std::move(reloadSetup); }

    // Cycles of the last run (tests and the benchmark read it).
    int cycles() const { return m_cycles; }
    // Stops a run after this many cycles as failed; 0 for no limit (tests).
    void setCycleLimit(int limit) { m_cycleLimit = limit; }

    // Milliseconds spent by the last run in the exchange and in the merge
    // (building messages, applying replies); the benchmark reads them.
    qint64 exchangeMs = 0;
    qint64 mergeMs = 0;
    qint64 jsonMs = 0;  // of mergeMs: reading and writing JSON text

private:
    void runCycles(SynchMerge& merge, SynchLock& lock);
    void synchRound(SynchMerge& merge, SynchLock& lock);
    // Refreshes the lock; false, with the failure reported, when another PC has it.
    bool keepLock(SynchLock& lock);
    void setProgress(const QString& text);
    // One line of synch.err, whatever kind of run: a refused update, a record kept.
    void logLine(const QString& text);

    Database* m_db = nullptr;
    QString m_synchCounter;
    QString m_lastUpdated;
    bool m_isLink = false;
    bool m_postBBSetup = false;
    std::function<void()> m_reloadSetup;
    bool m_ok = false;
    int m_logLimit = 300;
    int m_cycles = 0;
    int m_cycleLimit = 0;
};
