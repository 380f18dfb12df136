#include "ServiceFixture.h"

#include "FakeSynchRounds.h"
#include "calendar/MainWindowSeams.h"
#include "calendar/frmMain.h"
#include "platform/Clock.h"
#include "platform/DbDate.h"
#include "records/client.h"
#include "startup/Wiring.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>

namespace {

// The main window as the program wires it, on a database linked to the
// service, with its own ten-second tick driving the synchronisation.
class MainWindowSynchTest : public ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        wireProgram();
        main = std::make_unique<frmMain>();
        main->setDB(linkedDatabase());
        main->refreshBBSetup();
    }
    void TearDown() override
    {
        main.reset();
        mainWindowSeams() = MainWindowSeams();
        ServiceFixture::TearDown();
    }

    void journalSomething()
    {
        client c;
        c.Surname = QStringLiteral("Desk");
        c.update(main->DB());
    }
    void tick() { QMetaObject::invokeMethod(namedChild<QTimer>(*main, "Timer"), "timeout"); }
    static void later(int minutes) { Clock::setNow(Clock::now().addSecs(minutes * 60)); }

    FakeSynchRounds rounds{service};
    std::unique_ptr<frmMain> main;
};

TEST_F(MainWindowSynchTest, TheTickRunsTheWindowsOneTimerWithItsButtonOffMeanwhile)
{
    main->show();
    main->activateWindow();
    QCoreApplication::processEvents();
    if (!main->isActiveWindow())
        GTEST_SKIP() << "this platform does not activate windows";
    auto* button = namedChild<QPushButton>(*main, "cmdSynch");
    QList<bool> buttonWhileWaiting;
    QObject::connect(&service, &FakeService::requestReceived, main.get(),
                     [&](const FakeService::Request&) { buttonWhileWaiting << button->isEnabled(); });
    journalSomething();
    tick();
    EXPECT_EQ(count(main->DB(), QStringLiteral("dblog")), 0);
    ASSERT_FALSE(buttonWhileWaiting.isEmpty());
    EXPECT_FALSE(buttonWhileWaiting.contains(true));
    EXPECT_TRUE(button->isEnabled());

    // A failed unattended run doubles the wait before the next one, which
    // only a timer that lives as long as the window remembers.
    journalSomething();
    service.setRefusing(true);
    later(5);
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Failure in Auto Synchronisation"));
    tick();
    EXPECT_TRUE(ui.done());
    later(5);
    tick();  // neither a run nor its message, which the scripted boxes would refuse
}

// The Synchronise button redraws the diary whatever the run's outcome: a
// booking another PC wrote meanwhile shows although the run failed.
TEST_F(MainWindowSynchTest, TheButtonRedrawsTheDiaryWhateverTheOutcome)
{
    main->initialise();
    const QDate night(2024, 1, 16);
    Database& db = main->DB();
    db.execute(QStringLiteral("insert into booking (fromdate, todate, status) values (?, ?, 'C')"),
               {DbDate::at(night), DbDate::at(night.addDays(1))});
    db.execute(QStringLiteral("insert into guest (bbbookingid, bbroomid, noadults) values (?, 1, 2)"),
               {db.lastInsertId()});
    journalSomething();
    service.setRefusing(true);
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgSynch"), [](QDialog& d) {
          auto* button = namedChild<QPushButton>(d, "cmdProgress");
          button->click();
          button->click();
          return d.result();
      }).expectMessage(QStringLiteral("Could not access the Quorvel server"));
    EXPECT_FALSE(main->roomIsBooked(night, 1));
    namedChild<QPushButton>(*main, "cmdSynch")->click();
    EXPECT_TRUE(ui.done());
    EXPECT_TRUE(main->roomIsBooked(night, 1));
}

} // namespace
