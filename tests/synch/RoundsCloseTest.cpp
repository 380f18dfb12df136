/*
 * Checks that closing the main window while an unattended synchronisation run waits for a service
 * reply that never comes does not close it at once. The run ends first, and the close then follows
 * from the event loop, asking about unsent changes. The database is left closed, with no synchlock
 * row, both journal rows kept and nothing in the log. The fixture builds a frmMain whose autoSynch
 * seam calls a SynchTimer's tick, so the window's own timer starts the run.
 */
#include "ServiceFixture.h"

#include "calendar/MainWindowSeams.h"
#include "calendar/frmMain.h"
#include "records/client.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"
#include "synch/SynchTimer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace {

class RoundsCloseTest : public ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        // Seams are reset before the window is built so that no earlier test's hooks reach it.
        mainWindowSeams() = MainWindowSeams();
        main = std::make_unique<frmMain>();
        main->setDB(linkedDatabase());
        main->refreshBBSetup();
        SynchTimer::Hooks hooks;
        hooks.mainWindowActive = [] { return true; };
        hooks.checkExpired = [] {};
        hooks.setSynchButtonEnabled = [](bool) {};
        hooks.focusExit = [] {};
        // Parented to main, so the timer is destroyed by main.reset() in TearDown.
        timer = new SynchTimer(*main, hooks, main.get());
        mainWindowSeams().autoSynch = [this](frmMain&) { timer->tick(); };
    }
    void TearDown() override
    {
        // The window goes before the seams are reset, because the autoSynch seam captures this and
        // calls through the timer.
        main.reset();
        mainWindowSeams() = MainWindowSeams();
        ServiceFixture::TearDown();
    }

    void closeWhileTheServiceHolds(const QString& action);

    std::unique_ptr<frmMain> main;
    SynchTimer* timer = nullptr;
};

// Closes the main window while an unattended run waits for the service's
// answer to action, which never comes.
void RoundsCloseTest::closeWhileTheServiceHolds(const QString& action)
{
    // Two saved clients leave two journal rows, which the ended run must neither upload nor clear.
    for (const QString& surname : {QStringLiteral("Desk"), QStringLiteral("Front")}) {
        client c;
        c.Surname = surname;
        c.update(main->DB());
    }
    service.script(action, FakeService::Reply::hanging());
    bool closedAtOnce = true;
    // The close is queued with a zero delay so that it runs from the event loop while the run
    // still waits, not inside the signal; closedAtOnce takes the result of close(), which is
    // expected to be false.
    QObject::connect(&service, &FakeService::requestReceived, main.get(),
                     [this, action, &closedAtOnce](const FakeService::Request& r) {
                         if (r.action() == action)
                             QTimer::singleShot(0, main.get(), [this, &closedAtOnce] { closedAtOnce = main->close(); });
                     });

    ScriptedUi ui;
    // Asked once the run has ended: its changes are still waiting.
    ui.expectMessage(QStringLiteral("You have not synchronised. Are you sure you want to exit?"), MsgAnswer::Yes);
    main->show();
    main->activateWindow();
    QCoreApplication::processEvents();
    if (!main->isActiveWindow())
        GTEST_SKIP() << "this platform does not activate windows";
    // The window's 10-second tick.
    QMetaObject::invokeMethod(namedChild<QTimer>(*main, "Timer"), "timeout");

    // The run came back on an open database; the close follows from the event loop.
    EXPECT_FALSE(closedAtOnce);
    // Only one request was sent, so the run did not retry the hanging action.
    EXPECT_EQ(service.requests(action).size(), 1);
    EXPECT_TRUE(main->hasDB());
    const QDeadlineTimer deadline(5000);
    // Polls for up to five seconds, in 50 ms waits, until the deferred close has closed the
    // database.
    while (main->hasDB() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_FALSE(main->hasDB());
    EXPECT_TRUE(ui.done());

    auto db = Database::open(folder.file(QStringLiteral("QVbase.db")), QByteArray());
    EXPECT_EQ(count(*db, QStringLiteral("synchlock")), 0);
    EXPECT_EQ(count(*db, QStringLiteral("dblog")), 2);
    // Neither a time-out nor a failure: the run was ended, not failed.
    EXPECT_EQ(logFile(folder.path()).toStdString(), "");
}

TEST_F(RoundsCloseTest, ClosingDuringTheSetupRequestEndsTheRunThenClosesTheDatabase)
{
    // While the setup request hangs, the run never reaches its rounds, so no pcsynch is sent.
    closeWhileTheServiceHolds(QStringLiteral("s"));
    EXPECT_TRUE(service.requests(QStringLiteral("pcsynch")).isEmpty());
}

TEST_F(RoundsCloseTest, ClosingDuringARoundEndsTheRunThenClosesTheDatabase)
{
    closeWhileTheServiceHolds(QStringLiteral("pcsynch"));
}

} // namespace
