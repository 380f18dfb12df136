#include "ServiceFixture.h"

#include "FakeSynchRounds.h"
#include "app/AppContext.h"
#include "app/Config.h"
#include "app/Preferences.h"
#include "platform/Clock.h"
#include "platform/DbDate.h"
#include "records/DbLog.h"
#include "records/client.h"
#include "support/NamedChild.h"
#include "platform/IniFile.h"
#include "support/ScriptedUi.h"
#include "support/StoppedLockHolder.h"
#include "synch/EmergencySynch.h"
#include "synch/SynchTimer.h"
#include "synch/dlgEmergencySynch.h"
#include "support/Screenshots.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <chrono>

namespace {

// A bare context that writes its calendar drawings into calls: "initCalendar"
// first when the cache was emptied since the last drawing.
class DrawnContext : public AppContext {
public:
    explicit DrawnContext(QStringList& calls) : m_calls(calls) { cacheGuest(kMark, QStringLiteral("mark")); }
    void drawCalendar() override
    {
        if (!calendar().hasLabel(kMark))
            m_calls << "initCalendar";
        m_calls << "drawCalendar";
        cacheGuest(kMark, QStringLiteral("mark"));
    }

private:
    static constexpr qint32 kMark = -1;
    QStringList& m_calls;
};

class RoundsTimerTest : public ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        main.exchangeDB(linkedDatabase());
        main.refreshBBSetup();
        main.DB().execute(QStringLiteral("insert into room (bbroomid, roomname) values (1, 'Blue'), (2, 'Green')"));
        SynchTimer::Hooks hooks;
        hooks.mainWindowActive = [this] { return active; };
        hooks.checkExpired = [this] { calls << "checkExpired"; };
        hooks.setSynchButtonEnabled = [this](bool on) { calls << (on ? "enable" : "disable"); };
        hooks.focusExit = [this] { calls << "focusExit"; };
        timer = std::make_unique<SynchTimer>(main, hooks);
    }

    void journalSomething()
    {
        client c;
        c.Surname = QStringLiteral("Desk");
        c.update(main.DB());
    }
    int pcsynchRequests() const { return int(service.requests(QStringLiteral("pcsynch")).size()); }
    void later(int minutes) { Clock::setNow(Clock::now().addSecs(minutes * 60)); }

    // Presses Start, then Exit, in the progress window.
    static std::function<int(QDialog&)> startAndExit()
    {
        return [](QDialog& d) {
            auto* button = namedChild<QPushButton>(d, "cmdProgress");
            button->click();
            button->click();
            return d.result();
        };
    }

    QStringList calls;
    DrawnContext main{calls};
    FakeSynchRounds rounds{service};
    std::unique_ptr<SynchTimer> timer;
    bool active = true;
};

TEST_F(RoundsTimerTest, FirstTickWritesAutoSynchAndRunsAtOnceWhenChangesWait)
{
    journalSomething();
    timer->tick();
    EXPECT_EQ(readConfig(QStringLiteral("AutoSynch"), QString()), QStringLiteral("Y"));
    EXPECT_EQ(pcsynchRequests(), 2);  // the upload, then the round that finds nothing left
    EXPECT_EQ(count(main.DB(), QStringLiteral("dblog")), 0);
    EXPECT_EQ(calls, (QStringList{"checkExpired", "disable", "enable", "focusExit"}));
    EXPECT_EQ(readConfig(QStringLiteral("LastSynch"), QString()), DbDate::toText(Clock::now()));
}

// A hook the main window never supplied is a wiring fault: the tick names it
// rather than passing over the reminder or the Synchronise button.
TEST_F(RoundsTimerTest, AHookLeftEmptyFailsNamingItself)
{
    SynchTimer::Hooks partial;
    partial.mainWindowActive = [] { return true; };
    SynchTimer bare(main, partial);
    try {
        bare.tick();
        FAIL() << "the tick passed over an empty hook";
    } catch (const HookNotSet& e) {
        EXPECT_NE(std::string(e.what()).find("SynchTimer::Hooks::checkExpired"), std::string::npos) << e.what();
    }
}

TEST_F(RoundsTimerTest, FiveMinuteRuleCountsFromTheLastRunStart)
{
    const struct {
        QString autoSynch;
        int lastOffsetMinutes;  // LastSynch relative to now
        bool runs;
    } cases[] = {
        {QStringLiteral("N"), -60, false},
        {QStringLiteral("Y"), 0, false},
        {QStringLiteral("Y"), -4, false},
        {QStringLiteral("Y"), -5, true},
        {QStringLiteral("Y"), 2, false},   // two minutes in the future: waits 7
        {QStringLiteral("Y"), -7, true},
    };
    for (const auto& c : cases) {
        journalSomething();
        writeConfig(QStringLiteral("AutoSynch"), c.autoSynch);
        writeConfig(QStringLiteral("LastSynch"), DbDate::toText(Clock::now().addSecs(c.lastOffsetMinutes * 60)));
        const int before = pcsynchRequests();
        calls.clear();
        timer->tick();
        EXPECT_EQ(pcsynchRequests() > before, c.runs) << c.autoSynch.toStdString() << c.lastOffsetMinutes;
        EXPECT_EQ(calls.value(0), QStringLiteral("checkExpired"));  // the reminder runs regardless
    }
}

TEST_F(RoundsTimerTest, NothingStartsWithoutChangesOrWhileADialogIsOpen)
{
    timer->tick();
    EXPECT_EQ(pcsynchRequests(), 0);
    journalSomething();
    active = false;
    calls.clear();
    timer->tick();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(pcsynchRequests(), 0);
}

TEST_F(RoundsTimerTest, FailingUnattendedRunsBackOff)
{
    journalSomething();
    service.setRefusing(true);
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Failure in Auto Synchronisation"));
    timer->tick();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(timer->waitMinutes(), 10);
    later(5);
    timer->tick();  // no run, no message: the wait has doubled
    later(5);
    ui.expectMessage(QStringLiteral("Failure in Auto Synchronisation"));
    timer->tick();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(timer->waitMinutes(), 20);
    service.setRefusing(false);
    later(20);
    timer->tick();
    EXPECT_EQ(count(main.DB(), QStringLiteral("dblog")), 0);
    EXPECT_EQ(timer->waitMinutes(), 5);
}

// Another login's program stopped while it holds the settings folder's turn
// (in a debugger, on a share that hangs) keeps every setting from the file.
// The timer's own bookkeeping waits for nobody: the ticks hold nothing up, the
// five-minute rule counts from this program's last run all the same, and what
// could not be stored is stored at the first tick that finds the turn free.
TEST_F(RoundsTimerTest, WhileAnotherLoginHoldsTheSettingsTheTicksWaitForNobodyAndRunOnceInFiveMinutes)
{
    auto holder = std::make_unique<StoppedLockHolder>(folder.path());
    ASSERT_TRUE(holder->holds());
    const QString before = folder.readConfigFile();
    const QDateTime firstRun = Clock::now();
    const auto runs = [this] { return int(calls.count(QStringLiteral("disable"))); };
    ScriptedUi ui;
    const auto start = std::chrono::steady_clock::now();
    // The desk saves changes all the while: a journal row at every tick for 45 seconds.
    for (int tick = 0; tick < 5; ++tick) {
        journalSomething();
        timer->tick();
        Clock::setNow(Clock::now().addSecs(10));
    }
    EXPECT_EQ(runs(), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, IniFile::turnWait);
    EXPECT_TRUE(ui.waitingLines().empty());
    EXPECT_EQ(folder.readConfigFile().toStdString(), before.toStdString());
    Clock::setNow(firstRun.addSecs(4 * 60 + 50));
    timer->tick();
    EXPECT_EQ(runs(), 1);
    Clock::setNow(firstRun.addSecs(5 * 60));
    timer->tick();
    EXPECT_EQ(runs(), 2);
    EXPECT_TRUE(ui.waitingLines().empty());

    holder.reset();
    Clock::setNow(firstRun.addSecs(5 * 60 + 10));
    journalSomething();
    timer->tick();
    EXPECT_EQ(runs(), 2);
    const IniFile file(folder.file(QStringLiteral("qvconfig.ini")));
    EXPECT_EQ(file.read(QStringLiteral("Param"), QStringLiteral("LastSynch"), QString()),
              DbDate::toText(firstRun.addSecs(5 * 60)));
    EXPECT_EQ(file.read(QStringLiteral("Param"), QStringLiteral("AutoSynch"), QString()), QStringLiteral("Y"));
}

// The same with the online service out of reach: one box for the failed run,
// none at the ticks after it, and the back-off holds: the next try comes ten
// minutes after the first, not five.
TEST_F(RoundsTimerTest, WhileAnotherLoginHoldsTheSettingsFailedRunsStillBackOff)
{
    folder.writeConfig({QStringLiteral("Language=1033"), QStringLiteral("Server=") + service.server(),
                        QStringLiteral("AutoSynch=Y")});
    const StoppedLockHolder holder(folder.path());
    ASSERT_TRUE(holder.holds());
    service.setRefusing(true);
    const QDateTime firstRun = Clock::now();
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Failure in Auto Synchronisation"));
    for (int tick = 0; tick < 5; ++tick) {
        journalSomething();
        timer->tick();
        Clock::setNow(Clock::now().addSecs(10));
    }
    EXPECT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(timer->waitMinutes(), 10);
    Clock::setNow(firstRun.addSecs(5 * 60));
    timer->tick();
    EXPECT_EQ(ui.messages().size(), 1u);
    ui.expectMessage(QStringLiteral("Failure in Auto Synchronisation"));
    Clock::setNow(firstRun.addSecs(10 * 60));
    timer->tick();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(timer->waitMinutes(), 20);
    EXPECT_TRUE(ui.waitingLines().empty());
}

// "Y" goes into a settings file that holds no AutoSynch only as a default: one
// the person writes there while another login held the turn is what counts,
// and is never written over once the turn is free.
TEST_F(RoundsTimerTest, AutoSynchThePersonSetsWhileAnotherLoginHeldTheSettingsIsKept)
{
    auto holder = std::make_unique<StoppedLockHolder>(folder.path());
    ASSERT_TRUE(holder->holds());
    timer->tick();
    folder.writeConfig({QStringLiteral("Language=1033"), QStringLiteral("Server=") + service.server(),
                        QStringLiteral("AutoSynch=N")});
    holder.reset();
    journalSomething();
    later(10);
    timer->tick();
    EXPECT_EQ(pcsynchRequests(), 0);
    EXPECT_EQ(readConfig(QStringLiteral("AutoSynch"), QString()), QStringLiteral("N"));
    EXPECT_TRUE(folder.readConfigFile().contains(QStringLiteral("AutoSynch=N"))) << folder.readConfigFile().toStdString();
}

TEST_F(RoundsTimerTest, ManualRunShowsTheNewBookingsThenEmptiesThem)
{
    rounds.bookOnline(QStringLiteral("First"), QDate(2024, 2, 1), 2, {1}, 70);
    rounds.bookOnline(QStringLiteral("Second"), QDate(2024, 2, 3), 1, {2}, 70);
    ScriptedUi ui;
    QString notice;
    ui.expectModal(QStringLiteral("dlgSynch"), startAndExit())
        .expectModal(QStringLiteral("dlgNewBooking"), [&](QDialog& d) {
            notice = namedChild<QPlainTextEdit>(d, "txtDisplay")->toPlainText();
            return int(QDialog::Accepted);
        });
    timer->Synch(true);
    EXPECT_TRUE(notice.contains(QStringLiteral("First")));
    EXPECT_TRUE(notice.contains(QStringLiteral("Second")));
    EXPECT_EQ(count(main.DB(), QStringLiteral("newbooking")), 0);
    EXPECT_EQ(calls, (QStringList{"initCalendar", "drawCalendar", "focusExit"}));
}

TEST_F(RoundsTimerTest, UnattendedRunWithABookingRedrawsWithoutNotice)
{
    rounds.bookOnline(QStringLiteral("Quiet"), QDate(2024, 2, 1), 2, {1}, 70);
    journalSomething();
    timer->autoSynchIfChanged();
    EXPECT_EQ(count(main.DB(), QStringLiteral("newbooking")), 0);
    EXPECT_EQ(count(main.DB(), QStringLiteral("booking")), 1);
    EXPECT_EQ(calls, (QStringList{"disable", "enable", "initCalendar", "drawCalendar", "focusExit"}));
}

// A booking arrives, then the next round fails: the diary still shows it.
TEST_F(RoundsTimerTest, AFailedRunShowsWhatArrived)
{
    ScriptedUi ui;
    rounds.bookOnline(QStringLiteral("Half"), QDate(2024, 2, 1), 1, {1}, 70);
    int cycle = 0;
    QObject::connect(&service, &FakeService::requestReceived, [&](const FakeService::Request& r) {
        if (r.action() == QLatin1String("pcsynch") && ++cycle == 2)
            service.script(QStringLiteral("pcsynch"), FakeService::Reply::text("not json"));
    });
    journalSomething();
    ui.expectMessage(QStringLiteral("Failure in Auto Synchronisation"));
    timer->autoSynchIfChanged();
    EXPECT_EQ(calls, (QStringList{"disable", "enable", "initCalendar", "drawCalendar"}));
    EXPECT_EQ(count(main.DB(), QStringLiteral("newbooking")), 1) << "listed by the next manual run";
}

TEST_F(RoundsTimerTest, EmergencySynchNeedsTheExactCodeThenResendsEverything)
{
    EmergencySynch::setAccessCode(main.DB(), QStringLiteral("Resend-42"));
    EXPECT_NE(readPreference(main.DB(), EmergencySynch::PrefCode), QStringLiteral("Resend-42"));
    journalSomething();
    main.DB().execute(QStringLiteral("delete from dblog"));  // synchronised long ago

    ScriptedUi ui;
    // Wrong letter case, then cancel: nothing queued.
    ui.expectModal(QStringLiteral("dlgEmergencySynch"), [](QDialog& d) {
          namedChild<QLineEdit>(d, "txtPassword")->setText(QStringLiteral("resend-42"));
          auto* ok = namedChild<QPushButton>(d, "cmdOK");
          ok->click();
          EXPECT_FALSE(ok->isEnabled()) << "a wrong try slows the next one";
          namedChild<QPushButton>(d, "cmdCancel")->click();
          return d.result();
      }).expectMessage(QStringLiteral("Incorrect password."));
    timer->m2SynchFullClick();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(count(main.DB(), QStringLiteral("dblog")), 0);

    // The right code, No: nothing queued.
    auto rightCode = [](QDialog& d) {
        namedChild<QLineEdit>(d, "txtPassword")->setText(QStringLiteral("Resend-42"));
        namedChild<QPushButton>(d, "cmdOK")->click();
        return d.result();
    };
    ui.expectModal(QStringLiteral("dlgEmergencySynch"), rightCode)
        .expectMessage(QStringLiteral("Are you sure you want to synchronise your entire database?"), MsgAnswer::No);
    timer->m2SynchFullClick();
    EXPECT_EQ(count(main.DB(), QStringLiteral("dblog")), 0);

    // Yes: every row queued and sent in a manual run.
    ui.expectModal(QStringLiteral("dlgEmergencySynch"), rightCode)
        .expectMessage(QStringLiteral("Are you sure you want to synchronise your entire database?"), MsgAnswer::Yes)
        .expectModal(QStringLiteral("dlgSynch"), startAndExit());
    timer->m2SynchFullClick();
    EXPECT_EQ(rounds.uploadsReceived, 1);
    EXPECT_EQ(count(main.DB(), QStringLiteral("dblog")), 0);
}

TEST_F(RoundsTimerTest, EmergencySynchWithoutAStoredCodeRefusesEveryCode)
{
    EXPECT_EQ(EmergencySynch::lockoutSeconds(1), 1);
    EXPECT_EQ(EmergencySynch::lockoutSeconds(3), 4);
    EXPECT_EQ(EmergencySynch::lockoutSeconds(20), 30);
    main.DB().execute(QStringLiteral("insert into preference (prefcode, prefvalue) values ('ResendCode', '')"));
    EmergencySynch prompt;
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgEmergencySynch"), [](QDialog& d) {
          namedChild<QPushButton>(d, "cmdOK")->click();
          namedChild<QPushButton>(d, "cmdCancel")->click();
          return d.result();
      }).expectMessage(QStringLiteral("Incorrect password."));
    prompt.initialise(main);
    EXPECT_FALSE(prompt.GoodPassword());
}

} // namespace

namespace {

// With DESKVEL_SHOTS naming a folder, saves the access-code prompt as a picture to look at.
TEST(RoundsShots, EmergencySynchPrompt)
{
    SKIP_WITHOUT_SHOTS();
    dlgEmergencySynch dialog;
    namedChild<QLineEdit>(dialog, "txtPassword")->setText(QStringLiteral("secret"));
    dialog.adjustSize();
    Screenshots::save(dialog, QStringLiteral("dlgEmergencySynch"));
}

} // namespace
