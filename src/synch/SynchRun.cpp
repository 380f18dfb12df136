#include "synch/SynchRun.h"

#include "app/Config.h"
#include "app/MlStringModule.h"
#include "app/Refusal.h"
#include "fields/qvLib.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/DbDate.h"
#include "platform/Process.h"
#include "platform/ProgramFolder.h"
#include "platform/Ui.h"
#include "synch/ServiceAddress.h"
#include "synch/SetupDownload.h"
#include "synch/SynchLock.h"
#include "synch/SynchLog.h"
#include "synch/SynchMerge.h"
#include "synch/dlgSynch.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <algorithm>
#include <cmath>

SynchRun::SynchRun() = default;
SynchRun::~SynchRun() = default;

bool SynchRun::SynchData()
{
    server = ServiceAddress::configuredServer();
    m_logLimit = std::clamp(int(leadingNumber(readConfig(QStringLiteral("LogLimit"), QStringLiteral("300")))), 0, 32767);
    failed = false;
    m_ok = false;
    NewData = false;
    if (showForm) {
        dlgSynch dialog;
        dialog.setSynch(this);
        progressForm = &dialog;
        Ui::runModal(dialog);
        progressForm = nullptr;
    } else {
        Synchronise();
    }
    return m_ok;
}

QString SynchRun::ReadTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll());
}

void SynchRun::setProgress(const QString& text)
{
    if (!progressForm)
        return;
    progressForm->showProgress(text);
}

void SynchRun::logLine(const QString& text)
{
    SynchLog::failure(establishmentId, text);
}

void SynchRun::Synchronise()
{
    m_cycles = 0;
    exchangeMs = 0;
    mergeMs = 0;
    jsonMs = 0;
    if (!m_db) {
        reportFailure(getString(65832, QStringLiteral("No database is open.")));
        return;
    }
    Database& db = *m_db;
    // The timer's five-minute rule counts from the start of the last run,
    // so a run that keeps failing is not retried on every tick.
    writeConfig(QStringLiteral("LastSynch"), DbDate::toText(Clock::now()), IfNotStored::Keep);

    SynchLock lock;
    try {
        if (!lock.acquireLock(db)) {
            m_ok = true;
            setProgress(QStringLiteral("Synchronisation locked by another user."));
            return;
        }
    } catch (const std::exception& e) {
        reportFailure(errorText(e));
        return;
    }
    // Released on every way out: the end of the run, an error of any kind,
    // and the end of the program from the account question of the setup.
    const auto release = [&lock, &db] {
        try {
            lock.releaseLock(db);
        } catch (const std::exception&) {
            // Left behind, the row turns stale after five minutes.
        }
    };
    const Process::AtEnd releaseAtEnd(release);
    struct ReleaseOnLeaving {
        const decltype(release)& fn;
        ~ReleaseOnLeaving() { fn(); }
    } releaseOnLeaving{release};

    SynchMerge merge(db);
    try {
        const QStringList versions = getVersionInfo(db);
        programVersion = versions.value(0);
        // A version no 16-bit number holds was damaged like a word: it counts 0, as a word does.
        const double version = leadingNumber(versions.value(1));
        databaseVersion = std::fabs(version) < 32767.5 ? toInteger16(version) : qint16(0);

        setProgress(QStringLiteral("Preparing..."));
        SetupDownload setup;
        setup.setDB(db);
        setup.setBBID(establishmentId);
        setup.setPassword(accountPassword);
        setup.setDoPostBBSetup(m_postBBSetup ? QStringLiteral("True") : QStringLiteral("False"));
        setup.setLastUpdated(m_lastUpdated);
        setup.setSynchCounter(m_synchCounter);
        setup.setShowForm(showForm);
        setup.setTransfer(Inet());
        setup.setBeforeRequest([this, &lock] { return keepLock(lock); });
        setup.initialise();
        stopped = stopped || setup.Stopped;
        if (setup.Status) {
            if (m_postBBSetup && m_reloadSetup)
                m_reloadSetup();
            runCycles(merge, lock);
            if (!failed) {
                m_ok = true;
                setProgress(getString(2009, QStringLiteral("Synchronisation successful.")));
            }
        }
    } catch (const std::exception& e) {
        // A database error ends the run like any other failure; the cycle's
        // own changes went back with its transaction.
        reportFailure(errorText(e));
    }
    NewData = merge.NewData;
    jsonMs = merge.jsonNs / 1000000;
}

bool SynchRun::keepLock(SynchLock& lock)
{
    // Written by the last cycle's reply a moment ago, it lasts the exchange.
    constexpr int fresh = 5;
    if (lock.refresh(*m_db, fresh))
        return true;
    reportFailure(getString(65829, QStringLiteral("Another PC took over the synchronisation lock.")));
    return false;
}

void SynchRun::runCycles(SynchMerge& merge, SynchLock& lock)
{
    merge.isLink = m_isLink;
    merge.logLimit = m_logLimit;
    merge.reportFailure = [this](const QString& text) { reportFailure(text); };
    merge.reportRefused = [this](const QString& text) { logLine(text); };
    merge.reportKept = [this](const QString& text) { logLine(text); };
    merge.progress = [this](const QString& text) { setProgress(text); };
    merge.lockStillHeld = [this, &lock] { return lock.refresh(*m_db); };
    do {
        if (m_cycleLimit > 0 && m_cycles >= m_cycleLimit) {
            reportFailure(getString(65831, QStringLiteral("Too many synchronisation rounds; the run was stopped.")));
            break;
        }
        ++m_cycles;
        synchRound(merge, lock);
    } while (!failed && merge.moreToSynch());
}

void SynchRun::synchRound(SynchMerge& merge, SynchLock& lock)
{
    QElapsedTimer clock;
    clock.start();
    const int count = merge.journalCount();
    setProgress(QStringLiteral("Writing PC updates..."));
    merge.buildLogUpdates();
    setProgress(QStringLiteral("Building message..."));
    const QString message = merge.buildMessage();
    setMessage(message);
    setProgress(QStringLiteral("Sending data. ") + QString::number(count) + QStringLiteral(" changes to go..."));
    mergeMs += clock.restart();
    // The exchange may take as long as the lock lasts: taken afresh before it;
    // the reply is applied only while it is still held (merge.lockStillHeld).
    if (!keepLock(lock))
        return;
    const bool replied = sendRequest(QStringLiteral("pcsynch"));
    exchangeMs += clock.restart();
    if (!replied)
        return;
    setProgress(QStringLiteral("Processing data..."));
    if (merge.processReply(replyText))
        merge.checkProgress(message);
    mergeMs += clock.restart();
}
