#include "FakeService.h"
#include "EndedProgram.h"
#include "SessionManagerStandIn.h"
#include "VirtualDisplay.h"
#include "platform/Database.h"
#include "support/EventWait.h"
#include "support/TestFolder.h"

#include <QFile>
#include <QProcess>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/types.h>

namespace
{

const QString kQuestion = QStringLiteral("Exit without synchronising?");
constexpr int kWait = 60000;

// The program itself on an X display of its own (Qt's X platform, whose
// session management speaks XSMP), with two changes in its journal that the
// service has not had. The test is the desktop's session manager and the
// person at the screen, who answers the exit question with a key.
class SessionEnd : public ::testing::Test
{
protected:
    void SetUp() override { start(); }

    // The program started on the file, with these rows written first and
    // these settings (by default no unattended synchronisation: the journal
    // stays as it is).
    void start(const QStringList& rows = {}, const QString& autoSynch = QStringLiteral("AutoSynch=N"))
    {
        ASSERT_TRUE(display.error().isEmpty()) << display.error().toStdString();
        ASSERT_FALSE(manager.address().isEmpty()) << manager.error().toStdString();
        database = folder.file(QStringLiteral("QVbase.db"));
        {
            auto db = folder.createDatabase();
            for (const QString& row : rows)
                db->execute(row);
            db->execute(QStringLiteral("insert into bbsetup (bbid, password, lastupdated) "
                                       "values (10001, 'demo', '2024-01-01 00:00:00')"));
            db->execute(QStringLiteral("insert into room (bbroomid, bbrtid, roomname, orderby) "
                                       "values (1, 1, 'Sea View', 1)"));
            db->execute(QStringLiteral("insert into dblog (logdate, logtype, tablename, bbtableid) values "
                                       "('2024-01-15 09:00:00', 'U', 'client', 1), "
                                       "('2024-01-15 09:00:00', 'U', 'client', 2)"));
        }
        ASSERT_TRUE(service.listen());
        JsonObjectPtr setup = FakeService::success();
        setup->add(QStringLiteral("synconly"), 1);
        service.script(QStringLiteral("s"), FakeService::Reply::json(setup));
        folder.writeConfig({QStringLiteral("Language=1033"), QStringLiteral("Server=") + service.server(),
                            QStringLiteral("Database=") + database, autoSynch});

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), display.name());
        env.remove(QStringLiteral("XAUTHORITY"));
        env.insert(QStringLiteral("SESSION_MANAGER"), manager.address());
        env.insert(QStringLiteral("ICEAUTHORITY"), folder.file(QStringLiteral("ICEauthority")));
        // Its own single-instance lock and scratch files, apart from a program running on this PC.
        env.insert(QStringLiteral("TMPDIR"), folder.path());
        env.insert(QStringLiteral("XDG_CACHE_HOME"), folder.path());
        program.setProcessEnvironment(env);
        // What it reports as it goes is kept (and shown at the end).
        program.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        program.start(QStringLiteral(DESKVEL_PROGRAM), {QStringLiteral("--home"), folder.path()});
        ASSERT_TRUE(program.waitForStarted());
        // Registered with the session, and its main window on the screen.
        ASSERT_TRUE(runEventsUntil(
            [this] { return manager.hasClient() && !display.shownWindows(QStringLiteral("quorvel")).isEmpty(); },
            kWait));
    }
    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
        std::fputs(reported().toLocal8Bit().constData(), stderr);
    }

    // Everything the program wrote to its error output so far.
    QString reported()
    {
        m_reported += QString::fromLocal8Bit(program.readAllStandardError());
        return m_reported;
    }

    bool running() const { return program.state() != QProcess::NotRunning; }
    bool questionShown() const { return !display.shownWindows(kQuestion).isEmpty(); }

    // Waits for the exit question, answers it with key and waits for it to go.
    bool answer(const char* key)
    {
        if (!runEventsUntil([this] { return questionShown() || !running(); }, kWait) || !running())
            return false;
        const QList<unsigned long> shown = display.shownWindows(kQuestion);
        if (shown.isEmpty())
            return false;
        ++questions;
        display.sendKey(shown.first(), key);
        return runEventsUntil([this] { return !questionShown(); }, kWait);
    }

    VirtualDisplay display;
    SessionManagerStandIn manager;
    TestFolder folder;
    FakeService service;
    QString database;
    QProcess program;
    int questions = 0;

private:
    QString m_reported;
};

// The desktop logs out: the question comes once, with the session's leave
// to ask. No cancels the log-out and nothing else asks; the program goes on
// with its database. At the next log-out Yes lets the session end, and the
// session's end request ends the program through its own close: no second
// question, the database closed, exit status 0, the changes kept for the
// next synchronisation.
TEST_F(SessionEnd, ALogOutAsksOnceAndTheSessionsEndAsksNothingMore)
{
    manager.askToSaveForShutdown();
    ASSERT_TRUE(answer("n"));
    ASSERT_TRUE(runEventsUntil([this] { return manager.saveAnswered(); }, kWait));
    EXPECT_EQ(manager.said().join(QStringLiteral("; ")),
              QStringLiteral("interact request; interact done, cancel; save failed"));
    manager.cancelShutdown();
    // A plain save after the cancel: answered, so the program has read the
    // cancel, and nothing has asked meanwhile.
    manager.askToSaveState();
    ASSERT_TRUE(runEventsUntil([this] { return manager.saveAnswered(); }, kWait));
    EXPECT_TRUE(running());
    EXPECT_FALSE(questionShown());
    EXPECT_FALSE(display.shownWindows(QStringLiteral("quorvel")).isEmpty());
    EXPECT_EQ(questions, 1);

    manager.askToSaveForShutdown();
    ASSERT_TRUE(answer("y"));
    ASSERT_TRUE(runEventsUntil([this] { return manager.saveAnswered(); }, kWait));
    EXPECT_EQ(manager.said().mid(4).join(QStringLiteral("; ")),
              QStringLiteral("interact request; interact done; save done"));
    manager.die();
    ASSERT_TRUE(runEventsUntil([this] { return !running() || questionShown(); }, kWait));
    if (running()) {
        ++questions;
        FAIL() << "the session's end asked again";
    }
    EXPECT_EQ(questions, 2);
    expectEndedWithItsDatabaseClosed(program, database, 2);
    // It left the session as a program does that ends.
    EXPECT_TRUE(runEventsUntil([this] { return manager.clientClosedConnection(); }, kWait));
}

// A save the desktop asks for without ending the session (a checkpoint) asks
// nothing, though it lets the program ask: nothing is ending, and a Yes would
// end nothing. The program goes on, and a log-out after it still asks, once.
TEST_F(SessionEnd, ACheckpointAsksNothingAndALogOutAfterItStillAsks)
{
    manager.askToCheckpoint();
    ASSERT_TRUE(runEventsUntil([this] { return manager.saveAnswered(); }, kWait));
    EXPECT_EQ(manager.said().join(QStringLiteral("; ")), QStringLiteral("save done"));
    manager.saveComplete();
    EXPECT_FALSE(questionShown());
    EXPECT_TRUE(running());

    manager.askToSaveForShutdown();
    ASSERT_TRUE(answer("n"));
    ASSERT_TRUE(runEventsUntil([this] { return manager.saveAnswered(); }, kWait));
    EXPECT_EQ(manager.said().mid(1).join(QStringLiteral("; ")),
              QStringLiteral("interact request; interact done, cancel; save failed"));
    manager.cancelShutdown();
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(running());
}

// A provisional booking past its reserve-until time: the main window's timer
// puts its reminder up, a box over the diary.
class SessionEndOverABox : public SessionEnd
{
protected:
    void SetUp() override
    {
        start({QStringLiteral("insert into client (bbclientid, surname) values (1, 'Late')"),
               QStringLiteral("insert into booking (bbbookingid, fromdate, todate, status, madeby, reserveduntil) "
                              "values (1, '2024-02-01 00:00:00', '2024-02-03 00:00:00', 'P', 1, "
                              "'2024-01-20 12:00:00')"),
               QStringLiteral("insert into guest (bbguestid, bbbookingid, bbroomid, bbclientid) values (1, 1, 1, 1)")});
    }
};

// The desktop logs out while a box is open over the diary: Yes to the
// question lets the session end, and its end ends the program with its
// database closed, whatever the box was doing.
TEST_F(SessionEndOverABox, TheSessionsEndEndsTheProgramWhileABoxIsOpen)
{
    const QString reminder = QStringLiteral("Booking Reminder - ");
    // The timer works for the window the person is at.
    display.focus(display.shownWindows(QStringLiteral("quorvel")).first());
    ASSERT_TRUE(runEventsUntil([&] { return !display.shownWindows(reminder).isEmpty(); }, kWait));
    manager.askToSaveForShutdown();
    ASSERT_TRUE(answer("y"));
    ASSERT_TRUE(runEventsUntil([this] { return manager.saveAnswered(); }, kWait));
    EXPECT_EQ(manager.said().join(QStringLiteral("; ")), QStringLiteral("interact request; interact done; save done"));
    manager.die();
    ASSERT_TRUE(runEventsUntil([this] { return !running(); }, kWait));
    EXPECT_EQ(questions, 1);
    expectEndedWithItsDatabaseClosed(program, database, 2);
    // Nothing went on under the box once the database was closed: nothing
    // failed, and the reminder, answered by nobody, left the booking as it was.
    EXPECT_FALSE(reported().contains(QStringLiteral("Action failed"))) << reported().toStdString();
    auto db = Database::open(database, QByteArray());
    EXPECT_EQ(db->scalar(QStringLiteral("select reserveduntil from booking where bbbookingid = 1")).toString(),
              QStringLiteral("2024-01-20 12:00:00"));
}

// A stop signal while the log-out's question waits (the session giving up,
// the system going down): nobody answers, and the program ends at once with
// its database closed, its changes kept.
class SessionEndSignal : public SessionEnd, public ::testing::WithParamInterface<int>
{
};

TEST_P(SessionEndSignal, ASignalWhileTheQuestionWaitsEndsTheProgramWithItsDatabaseClosed)
{
    manager.askToSaveForShutdown();
    ASSERT_TRUE(runEventsUntil([this] { return questionShown(); }, kWait));
    ASSERT_EQ(::kill(pid_t(program.processId()), GetParam()), 0);
    ASSERT_TRUE(runEventsUntil([this] { return !running(); }, kWait));
    expectEndedWithItsDatabaseClosed(program, database, 2);
}

INSTANTIATE_TEST_SUITE_P(Signals, SessionEndSignal, ::testing::Values(SIGTERM, SIGHUP, SIGINT));

// The journal cannot be read when the desktop logs out: that is told, and
// the question asked all the same, so that the person can still leave; the
// session's end then ends the program with its database closed.
TEST_F(SessionEnd, AJournalThatCannotBeReadIsToldAndTheQuestionAskedOnce)
{
    {
        auto db = Database::open(database, QByteArray());
        db->execute(QStringLiteral("alter table dblog rename to dblog_away"));
    }
    manager.askToSaveForShutdown();
    const QString told = QStringLiteral("Database error");
    ASSERT_TRUE(runEventsUntil([&] { return !display.shownWindows(told).isEmpty() || !running(); }, kWait));
    ASSERT_TRUE(running());
    display.sendKey(display.shownWindows(told).first(), "Return");
    ASSERT_TRUE(answer("y"));
    ASSERT_TRUE(runEventsUntil([this] { return manager.saveAnswered(); }, kWait));
    EXPECT_EQ(manager.said().join(QStringLiteral("; ")), QStringLiteral("interact request; interact done; save done"));
    manager.die();
    ASSERT_TRUE(runEventsUntil([this] { return !running() || questionShown(); }, kWait));
    EXPECT_FALSE(running()) << "the session's end asked again";
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(database + QStringLiteral("-journal")));
    EXPECT_FALSE(QFile::exists(database + QStringLiteral("-wal")));
}

// The main window's timer runs an unattended synchronisation, which waits for
// a service that has not answered.
class SessionEndDuringASynchronisation : public SessionEnd
{
protected:
    void SetUp() override
    {
        // No window to focus when the program did not come up.
        ASSERT_NO_FATAL_FAILURE(start({}, QStringLiteral("AutoSynch=Y")));
        service.script(QStringLiteral("s"), FakeService::Reply::hanging());
        display.focus(display.shownWindows(QStringLiteral("quorvel")).first());
    }
};

// The desktop logs out while the run waits: asked once; No cancels the log-out
// and the run goes on waiting; after Yes the session's end drops the run and
// ends the program with its database closed, the changes and no lock kept.
TEST_F(SessionEndDuringASynchronisation, ALogOutWhileARunWaitsAsksOnceAndEndsWithTheRunDropped)
{
    ASSERT_TRUE(runEventsUntil([this] { return service.requests(QStringLiteral("s")).size() == 2; }, kWait));
    manager.askToSaveForShutdown();
    ASSERT_TRUE(answer("n"));
    ASSERT_TRUE(runEventsUntil([this] { return manager.saveAnswered(); }, kWait));
    manager.cancelShutdown();
    EXPECT_TRUE(running());

    manager.askToSaveForShutdown();
    ASSERT_TRUE(answer("y"));
    ASSERT_TRUE(runEventsUntil([this] { return manager.saveAnswered(); }, kWait));
    EXPECT_EQ(manager.said().join(QStringLiteral("; ")),
              QStringLiteral("interact request; interact done, cancel; save failed; "
                             "interact request; interact done; save done"));
    manager.die();
    ASSERT_TRUE(runEventsUntil([this] { return !running() || questionShown(); }, kWait));
    EXPECT_FALSE(running()) << "the session's end asked again";
    EXPECT_EQ(questions, 2);
    expectEndedWithItsDatabaseClosed(program, database, 2);
    auto db = Database::open(database, QByteArray());
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from synchlock")).toInt(), 0);
    EXPECT_FALSE(reported().contains(QStringLiteral("Action failed"))) << reported().toStdString();
}

} // namespace
