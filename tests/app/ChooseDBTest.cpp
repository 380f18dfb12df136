/*
 * Tests the database chooser dialog and the switch of the main window from one database to
 * another. ScriptedUi answers each expected modal dialog and message in order through a driver
 * function; pick builds a driver that selects a row of lstDB and presses OK. SwitchTest writes a
 * configuration with two demo databases and a FakeService that knows the account, opens database 1
 * in frmMain, then runs chooseDatabase or the menu action. Each test then checks that either every
 * part moved to database 2 or database 1 is still in use, by number, path, window title and room
 * count. Some tests hold the setup download open with a hanging reply, so that a close or a
 * session end arrives during it.
 */
#include "FakeService.h"
#include "app/ChooseDB.h"
#include "app/Config.h"
#include "app/DatabaseOpen.h"
#include "calendar/ChooseDatabase.h"
#include "calendar/frmMain.h"
#include "platform/DbError.h"
#include "platform/HttpClient.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"
#include "support/TestFolder.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Selects line `row` (or none for -1) and presses OK.
std::function<int(QDialog&)> pick(int row)
{
    // The dialog's result is the driver's return value, which ScriptedUi hands back as the modal
    // result.
    return [row](QDialog& d) {
        auto* list = namedChild<QListWidget>(d, "lstDB");
        list->clearSelection();
        if (row >= 0)
            list->item(row)->setSelected(true);
        namedChild<QPushButton>(d, "cmdOK")->click();
        return d.result();
    };
}

// Database n is shown at row n-1. Accepting with a row gives row+1, while OK without a selection,
// or Cancel, keeps the number passed in. For example, pick(2) gives 3, and a double-click on row 0
// gives 1 without pressing OK.
TEST(ChooseDB, ListsTheNumberedDatabasesAndAnswersTheChoice)
{
    TestFolder folder;
    // The plain Database entry is number zero and is not listed; only the numbered ones appear.
    folder.writeConfig({"Database=x.db", "Database1={One}a.db", "Database2={Two}b.db", "Database3={Three}c.db"});
    struct Case {
        std::function<int(QDialog&)> driver;
        int answer;
    };
    const Case cases[] = {
        {pick(2), 3},
        {pick(1), 2},
        {pick(-1), 2},  // OK without a selection
        {[](QDialog& d) {
             namedChild<QListWidget>(d, "lstDB")->item(0)->setSelected(true);
             namedChild<QPushButton>(d, "cmdCancel")->click();
             return d.result();
         },
         2},
        {[](QDialog& d) {
             auto* list = namedChild<QListWidget>(d, "lstDB");
             list->clearSelection();
             list->item(0)->setSelected(true);
             emit list->itemDoubleClicked(list->item(0));
             return d.result();
         },
         1},
    };
    for (const Case& c : cases) {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgChooseDB"), [&c](QDialog& d) {
            auto* list = namedChild<QListWidget>(d, "lstDB");
            EXPECT_EQ(list->count(), 3);
            // The list shows the name inside the braces, not the path.
            EXPECT_EQ(list->item(2)->text(), QStringLiteral("Three"));
            // initialise(2) preselects row 1, which is database 2.
            EXPECT_EQ(list->currentRow(), 1);
            return c.driver(d);
        });
        ChooseDB chooser;
        chooser.initialise(2);
        EXPECT_EQ(chooser.DBNumber, c.answer);
    }
}

TEST(ChooseDB, AGapEndsTheListAndNoEntryGivesAMessage)
{
    TestFolder folder;
    // Database2 is missing, so the list stops after Database1 and Database3 is never shown.
    folder.writeConfig({"Database1={One}a.db", "Database3={Three}c.db"});
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgChooseDB"), [](QDialog& d) {
            EXPECT_EQ(namedChild<QListWidget>(d, "lstDB")->count(), 1);
            return pick(0)(d);
        });
        ChooseDB chooser;
        chooser.initialise(0);
        EXPECT_EQ(chooser.DBNumber, 1);
    }
    // With only the zero entry there is nothing to list: a message is shown, no dialog opens, and
    // DBNumber stays at the value passed in.
    folder.writeConfig({"Database=x.db"});
    ScriptedUi ui;
    ui.expectMessage(QStringLiteral("Could not find correct database entries."));
    ChooseDB chooser;
    chooser.initialise(0);
    EXPECT_EQ(chooser.DBNumber, 0);
    EXPECT_EQ(ui.messages().at(0).title, QStringLiteral("Incorrect qvconfig entries."));
}

TEST(ChooseDB, SetupMissingUntilLinked)
{
    TestFolder folder;
    // A fresh database counts as not set up, and a demo database counts as set up.
    EXPECT_TRUE(setupMissing(*folder.createDatabase(QStringLiteral("new.db"))));
    EXPECT_FALSE(setupMissing(*folder.createDemoDatabase(QStringLiteral("demo.db"))));
}

class SwitchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.createDemoDatabase(QStringLiteral("one.db"));
        folder.createDemoDatabase(QStringLiteral("two.db"), 2);
        // The service knows the account and has nothing new for it.
        ASSERT_TRUE(service.listen());
        service.setupUpdated = QStringLiteral("2000-01-01 00:00:00");
        // The fake service's address goes in as the server, so every request of the switch reaches
        // it.
        folder.writeConfig({"Language=1033", "Server=" + service.server(),
                            "Database1={Beach Lodge}" + folder.file("one.db"),
                            "Database2={Mountain Inn}" + folder.file("two.db")});
        main.DBNumber = 1;
        // Database 1 is opened and set before initialise, as the main window expects.
        main.setDB(openDatabase(getDatabasePath(1)));
        main.initialise();
    }

    // Two tests cap HTTP timeouts at 3000; resetting to 0 keeps the cap from reaching later tests.
    void TearDown() override { HttpClient::setTimeoutCap(0); }

    void expectOneStillOpen()
    {
        EXPECT_EQ(main.DBNumber, 1);
        EXPECT_TRUE(main.DB().path().endsWith(QLatin1String("one.db")));
        EXPECT_EQ(main.windowTitle(), QStringLiteral("Quorvel - Beach Lodge"));
        // The room count is read straight from the open database, so it shows which file is really
        // in use.
        EXPECT_EQ(main.DB().scalar(QStringLiteral("select count(*) from room")).toInt(), 4);
    }

    TestFolder folder;
    FakeService service;
    frmMain main;
};

TEST_F(SwitchTest, ChoosingTheOtherDatabaseSwitchesEverything)
{
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgChooseDB"), pick(1));
    ui.expectMessage(QStringLiteral("Database changed to Mountain Inn"));
    chooseDatabase(main);
    EXPECT_EQ(main.DBNumber, 2);
    EXPECT_TRUE(main.DB().path().endsWith(QLatin1String("two.db")));
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Quorvel - Mountain Inn"));
    // Two rooms come from two.db; database 1 has four.
    EXPECT_EQ(main.Rooms().size(), 2);
    EXPECT_EQ(main.getUser().UserName, QStringLiteral("admin"));
    EXPECT_EQ(ui.messages().back().title, QStringLiteral("New Database - Mountain Inn"));
    // The switch backs up the chosen database as qvbackup/DB2-1.db.
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("qvbackup/DB2-1.db"))));
}

// A backup of the chosen database that cannot be made is no box either: the
// status line says it once the switch is done, in place of what it said of
// the database before, and goes when a later choice backs up again.
TEST_F(SwitchTest, ABackupNotMadeIsToldInTheStatusLineForTheDatabaseChosen)
{
    const QString away = folder.file(QStringLiteral("stick/qvbackup"));
    // The whole configuration is written again so that only the backup folder changes between
    // choices.
    const auto backUpTo = [&](const QString& dir) {
        folder.writeConfig({"Language=1033", "Server=" + service.server(), "BackupDir=" + dir,
                            "Database1={Beach Lodge}" + folder.file("one.db"),
                            "Database2={Mountain Inn}" + folder.file("two.db")});
    };
    const auto choose = [&](int row, const QString& name) {
        // Each choice has its own ScriptedUi, so its dialog and message are checked apart from the
        // other choice.
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgChooseDB"), pick(row));
        ui.expectMessage(QStringLiteral("Database changed to ") + name);
        chooseDatabase(main);
    };
    backUpTo(away);
    choose(1, QStringLiteral("Mountain Inn"));
    EXPECT_EQ(main.DBNumber, 2);
    EXPECT_FALSE(namedChild<QStatusBar>(main, "stbNotices")->isHidden());
    EXPECT_TRUE(namedChild<QLabel>(main, "lblNotice")
                    ->text()
                    .startsWith(QStringLiteral("Backup not made: Could not create ") + away + QStringLiteral(".")));

    // With a backup folder that works, the next choice makes its backup and the notice bar is
    // hidden again.
    backUpTo(folder.file(QStringLiteral("qvbackup")));
    choose(0, QStringLiteral("Beach Lodge"));
    EXPECT_EQ(main.DBNumber, 1);
    EXPECT_TRUE(namedChild<QStatusBar>(main, "stbNotices")->isHidden());
}

TEST_F(SwitchTest, TheOpenDatabaseOrACancelledLogInLeavesTheOldOneInPlace)
{
    {
        ScriptedUi ui;
        // Row 0 is the database already open, so no message is expected and nothing changes.
        ui.expectModal(QStringLiteral("dlgChooseDB"), pick(0));
        chooseDatabase(main);
    }
    EXPECT_EQ(main.DBNumber, 1);

    auto two = Database::open(folder.file(QStringLiteral("two.db")), QByteArray());
    // Giving two.db a user makes the switch ask for a password, which is then cancelled.
    two->execute(QStringLiteral("insert into qvuser (userid, username, password, groupid) values (1, 'ann', 'x', 0)"));
    // The handle is closed before the switch opens the same file.
    two.reset();
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgChooseDB"), pick(1));
    ui.expectModal(QStringLiteral("dlgPassword"), [](QDialog& d) {
        namedChild<QPushButton>(d, "cmdCancel")->click();
        return d.result();
    });
    chooseDatabase(main);
    expectOneStillOpen();
}

TEST_F(SwitchTest, CancellingTheAccountAfterARefusedPasswordKeepsTheOldDatabase)
{
    // The service no longer accepts the stored password, so the switch first gets a refusal, then
    // the login dialog, which is cancelled.
    service.password = QStringLiteral("changed online");
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgChooseDB"), pick(1));
    ui.expectMessage(QStringLiteral("Incorrect BBID / Password"));
    ui.expectModal(QStringLiteral("dlgLogin"), [](QDialog& d) {
        namedChild<QPushButton>(d, "cmdCancel")->click();
        return d.result();
    });
    chooseDatabase(main);
    expectOneStillOpen();
    // Exactly one request on "s" shows that no second try was made after the cancel.
    EXPECT_EQ(service.requests(QStringLiteral("s")).size(), 1);
}

TEST_F(SwitchTest, ClosingDuringTheSetupDownloadPutsTheOldDatabaseBackThenCloses)
{
    HttpClient::setTimeoutCap(3000);
    service.script(QStringLiteral("s"), FakeService::Reply::hanging());
    // With dblog empty, the close meets no unsynchronised question; the log-out test below adds a
    // row to get one.
    main.DB().execute(QStringLiteral("delete from dblog"));
    bool closedAtOnce = true;
    QObject::connect(&service, &FakeService::requestReceived, &main, [this, &closedAtOnce](const FakeService::Request&) {
        // The zero-time timer runs the close inside the event loop while the download is waiting,
        // and records what close returned.
        QTimer::singleShot(0, &main, [this, &closedAtOnce] { closedAtOnce = main.close(); });
    });
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgChooseDB"), pick(1));
    main.show();
    namedChild<QAction>(main, "m2ChooseDB")->trigger();
    // The download was dropped without a message and the switch undone; the
    // close waits for the event loop.
    EXPECT_FALSE(closedAtOnce);
    ASSERT_TRUE(main.hasDB());
    EXPECT_TRUE(main.DB().path().endsWith(QLatin1String("one.db")));
    EXPECT_EQ(main.DBNumber, 1);
    // The deferred close runs later; events are processed for up to 5 seconds until it drops the
    // database.
    const QDeadlineTimer deadline(5000);
    while (main.hasDB() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_FALSE(main.hasDB());
    EXPECT_TRUE(ui.done());
}

// The desktop logging out while Choose Database downloads the setup of the
// database chosen asks about the database the person works in, whose changes
// the service has not had yet, not about the one only being tried.
TEST_F(SwitchTest, ALogOutDuringTheSetupDownloadAsksAboutTheDatabaseInUse)
{
    HttpClient::setTimeoutCap(3000);
    service.script(QStringLiteral("s"), FakeService::Reply::hanging());
    // Only one.db has an unsent dblog row, so the question shows which database sessionMayEnd
    // asked about.
    main.DB().execute(QStringLiteral("insert into dblog (logdate, logtype, tablename, bbtableid) "
                                     "values ('2024-01-15 09:00:00', 'U', 'client', 1)"));
    Database::open(folder.file(QStringLiteral("two.db")), {})->execute(QStringLiteral("delete from dblog"));
    std::optional<bool> mayEnd;
    QObject::connect(&service, &FakeService::requestReceived, &main, [this, &mayEnd](const FakeService::Request&) {
        QTimer::singleShot(0, &main, [this, &mayEnd] {
            mayEnd = main.sessionMayEnd(true);
            // Cancelling the wait ends the hanging download, so the switch can fall back once the
            // answer No has been given.
            HttpClient::cancelWaiting();
        });
    });
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgChooseDB"), pick(1));
    ui.expectMessage(QStringLiteral("You have not synchronised. Are you sure you want to exit?"), MsgAnswer::No);
    main.show();
    namedChild<QAction>(main, "m2ChooseDB")->trigger();
    ASSERT_TRUE(mayEnd.has_value());
    EXPECT_FALSE(*mayEnd);
    EXPECT_TRUE(main.DB().path().endsWith(QLatin1String("one.db")));
    EXPECT_EQ(main.DBNumber, 1);
    EXPECT_TRUE(ui.done());
}

TEST_F(SwitchTest, ADatabaseWhoseSetupCannotBeFetchedIsNotTakenEvenWithRooms)
{
    // The service refuses every request, so the setup download fails even though two.db has rooms.
    service.setRefusing(true);
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgChooseDB"), pick(1));
    ui.expectMessage(QStringLiteral("Could not access the Quorvel server."));
    chooseDatabase(main);
    expectOneStillOpen();
    EXPECT_EQ(main.Rooms().size(), 4);
    // Nothing of the new database was backed up: it was never handed over.
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("qvbackup/DB2-1.db"))));
}

// A chosen database that cannot be opened, or fails while it is tried, is
// told by its cause, and the program goes on with the database it had: it
// neither ends unasked nor stays on the chosen one.
TEST_F(SwitchTest, AChosenDatabaseThatFailsLeavesTheOldOneInPlace)
{
    const QString two = folder.file(QStringLiteral("two.db"));
    struct Case {
        const char* name;
        std::function<void()> spoil;
        // The three spoils are applied in order to the same file: first removed, then written as
        // 8192 bytes of x, then made again as a valid database with only an unrelated table.
        const char* cause; // empty: the failure reaches the one error handler
    } const cases[] = {
        {"missing", [&] { QFile::remove(two); }, "The database file could not be opened"},
        {"damaged",
         [&] {
             QFile file(two);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray(8192, 'x'));
         },
         "The database file is damaged"},
        {"another program's", [&] {
             QFile::remove(two);
             Database::create(two, QByteArray())->execute(QStringLiteral("create table a (b)"));
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgChooseDB"), pick(1));
        // A cause string that is not empty means a message is expected; an empty one means DbError
        // leaves chooseDatabase.
        if (*c.cause) {
            // The message is the path in brackets, a blank line, then the cause.
            ui.expectMessage(QStringLiteral("Could not open database (") + two + QStringLiteral(")\r\n\r\n") +
                             QString::fromUtf8(c.cause));
            chooseDatabase(main);
            EXPECT_TRUE(ui.messages().back().text.contains(QStringLiteral("The database in use stays open.")));
        } else {
            EXPECT_THROW(chooseDatabase(main), DbError);
        }
        expectOneStillOpen();
    }
}

} // namespace
